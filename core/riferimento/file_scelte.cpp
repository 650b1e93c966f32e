#include "riferimento/file_scelte.h"

#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/testo.h"

namespace velmora::Archivio {

std::optional<std::string> fileScelte(const std::optional<std::string>& cartella, const std::string& progetto) {
    if (!cartella) return std::nullopt;
    const std::string nome = Testo::minuscole(Percorso::nome(Base::assoluto(progetto)));
    std::string comune = *cartella + "/" + nome + ".json";
    // A file without a readable "sito" is nobody else's: it stays this project's file.
    auto j = Json::leggiFile(Base::assoluto(comune));
    auto sito = j ? Json::testo(*j, "sito") : std::nullopt;
    const std::string reale = Base::reale(progetto);
    if (!sito || Testo::uguali(Base::reale(*sito), reale)) return comune;
    return *cartella + "/" + nome + "-" + FineLavoro::chiave(reale) + ".json";
}

} // namespace velmora::Archivio
