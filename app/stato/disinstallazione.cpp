#include "stato/disinstallazione.h"

#include "base/lingua.h"
#include "piattaforma/parole.h"

namespace velmora::TestiDisinstallazione {

namespace {

using Caso = Piattaforma::Rimozione::Caso;

std::string cheResta(const Piattaforma::Rimozione& r) {
    const std::string& c = r.comando;
    switch (r.caso) {
    case Caso::nelCestino:
        if (c.empty()) return "";
        return L("Quelli rimasti li togli con «" + c + "» nella cartella dei sorgenti di Velmora.",
                 "You remove the ones left with “" + c + "” in Velmora's source folder.");
    case Caso::altrui:
        if (c.empty())
            return L("I file di Velmora in " + r.cartella + " restano: non posso toglierli io.",
                     "Velmora's files in " + r.cartella + " stay: I can't remove them myself.");
        return L("I file di Velmora in " + r.cartella + " restano: li togli con «" + c +
                     "» nella cartella dei sorgenti di Velmora.",
                 "Velmora's files in " + r.cartella + " stay: you remove them with “" + c +
                     "” in Velmora's source folder.");
    case Caso::nonInstallata:
        return L("Questa copia di Velmora non è installata: i suoi file in " + r.cartella + " restano dove sono.",
                 "This copy of Velmora isn't installed: its files in " + r.cartella + " stay where they are.");
    }
    return "";
}

} // namespace

std::string nonNelCestino(const Piattaforma::Rimozione& r) {
    const std::string resta = cheResta(r);
    return L(Piattaforma::parola(Piattaforma::Parola::nonNelCestino)) + (resta.empty() ? "" : " " + resta);
}

} // namespace velmora::TestiDisinstallazione
