// Font families of links to the public web-font service.
#include "marchio/lettori_css.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"

namespace velmora::Marchio {

std::vector<std::string> googleFonts(std::string_view testo) {
    // The stylesheet address, older /css and newer /css2; the query ends at a quote, ")",
    // white space or ">".
    static constexpr std::string_view schemaLink = R"(fonts\.googleapis\.com/css2?\?([^"'\)\s>]+))";
    std::vector<std::string> r;
    for (const auto& m : Testo::Regex(schemaLink, Testo::Regex::senzaMaiuscole).tutte(testo)) {
        std::string query = Testo::sostituisci(m[1], "&amp;", "&");
        for (const auto& f : tutte(R"(family=([^&;"']+))", query)) {
            // Several families in one parameter; weights and styles follow a ":".
            for (const auto& pezzo : Testo::dividi(f[1], '|', false)) {
                std::string nome = pezzo.substr(0, pezzo.find(':'));
                nome = Testo::sostituisci(std::move(nome), "+", " ");
                nome = Testo::sostituisci(std::move(nome), "%20", " ");
                if (valido(nome)) r.push_back(std::move(nome));
            }
        }
    }
    return r;
}

} // namespace velmora::Marchio
