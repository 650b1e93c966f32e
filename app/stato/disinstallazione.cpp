#include "stato/disinstallazione.h"

#include "base/lingua.h"
#include "piattaforma/parole.h"

namespace velmora::TestiDisinstallazione {

namespace {

using Caso = Piattaforma::Rimozione::Caso;

std::string comandoDelleInstallazioni(const Piattaforma::Rimozione& r) {
    if (r.comando.empty()) return "";
    return L(" Li togli con «" + r.comando + "» nella cartella dei sorgenti di Velmora.",
             " You remove them with “" + r.comando + "” in Velmora's source folder.");
}

} // namespace

std::string destino(const Piattaforma::Rimozione& r) {
    switch (r.caso) {
    case Caso::nelCestino:
        return "";
    case Caso::altrui:
        return L("I file di Velmora in " + r.cartella + " restano: non posso toglierli io.",
                 "Velmora's files in " + r.cartella + " stay: I can't remove them myself.") +
               comandoDelleInstallazioni(r);
    case Caso::nonInstallata:
        return L("Questa copia di Velmora non è installata: i suoi file in " + r.cartella +
                     " restano dove sono.",
                 "This copy of Velmora isn't installed: its files in " + r.cartella +
                     " stay where they are.") +
               (r.comando.empty()
                    ? ""
                    : L(" Per toglierli: «" + r.comando + "».", " To remove them: “" + r.comando + "”."));
    }
    return "";
}

std::string nonNelCestino(const Piattaforma::Rimozione& r) {
    return L(Piattaforma::parola(Piattaforma::Parola::nonNelCestino)) +
           (r.comando.empty()
                ? ""
                : L(" Quelli rimasti li togli con «" + r.comando +
                        "» nella cartella dei sorgenti di Velmora.",
                    " You remove the ones left with “" + r.comando + "” in Velmora's source folder."));
}

} // namespace velmora::TestiDisinstallazione
