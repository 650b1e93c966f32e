#include "marchio/epub.h"

#include "marchio/lettori_css.h"

namespace velmora::Marchio {

void leggiEPUB(Pacchetto& p, LettoMarchio& letto) {
    // Each style sheet alone: a rule cut at the end of one sheet must not run on into the
    // next one.
    for (const auto& foglio : p.prendi(R"~(\.css$)~"))
        leggiCSS(p.leggi({foglio}), letto);
    auto pagine = p.prendi(R"~(\.(x?html?)$)~");
    if (!pagine.empty()) leggiHTML(p.leggi(pagine), letto, false);
}

} // namespace velmora::Marchio
