#pragma once
// The delegate as uninstalling uses it, with every alert, file-manager call and quit recorded
// instead of shown.

#include "aggiornamenti/aggiornamenti.h"
#include "applicazione/delegato_app.h"
#include "stato/stato_app.h"
#include "support/prove.h"

#include <QByteArray>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmora::prove {

// The delegate with alerts answered by `risposta` (the index of the button; the result's
// alert gets 0) and everything else it would show recorded.
struct ProvaDisinstalla {
    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
    std::vector<Avviso> avvisi;
    std::vector<std::string> rivelati;
    int uscite = 0;
    std::unique_ptr<DelegatoApp> d;

    // `rimozione` and `cestino` stand for the real ones when given.
    explicit ProvaDisinstalla(const std::string& programma, int risposta = 0,
                              std::function<Piattaforma::Rimozione()> rimozione = {},
                              std::function<bool(const std::string&)> cestino = {}) {
        d = std::make_unique<DelegatoApp>(
            DelegatoApp::Servizi{.argomenti = {"Velmora"},
                                 .eseguibile = programma,
                                 .rimozione = std::move(rimozione),
                                 .stato = &stato,
                                 .aggiornamenti = &aggiornamenti,
                                 .avviso =
                                     [this, risposta](const Avviso& a) {
                                         avvisi.push_back(a);
                                         return avvisi.size() == 1 ? risposta : 0;
                                     },
                                 .cestino = std::move(cestino),
                                 .rivela = [this](const std::string& p) { rivelati.push_back(p); },
                                 .apri = [](const std::string&) {},
                                 .esci = [this] { ++uscite; }});
    }
};

// Where the items in the Trash of the data folder `dati` ($XDG_DATA_HOME) came from, as
// its records say.
inline std::vector<std::string> origineNelCestino(const std::string& dati) {
    std::vector<std::string> r;
    const std::string info = dati + "/Trash/info";
    if (!std::filesystem::is_directory(info)) return r;
    for (const auto& v : std::filesystem::directory_iterator(info)) {
        const std::string testo = leggi(v.path());
        const size_t i = testo.find("\nPath=");
        if (i == std::string::npos) continue;
        const std::string percorso = testo.substr(i + 6, testo.find('\n', i + 6) - i - 6);
        r.push_back(QUrl::fromPercentEncoding(QByteArray::fromStdString(percorso)).toStdString());
    }
    return r;
}

} // namespace velmora::prove
