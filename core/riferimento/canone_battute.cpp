#include "riferimento/canone_battute.h"

#include "base/regex.h"
#include "base/testo.h"

#include <string>

namespace velmora::Canone {

namespace {

// Every non-overlapping occurrence removed, left to right, in one pass (a long text full
// of bold marks must not cost a shift of its tail per mark).
std::string senza(std::string_view testo, std::string_view segno) {
    std::string r;
    r.reserve(testo.size());
    size_t da = 0;
    for (size_t p; (p = testo.find(segno, da)) != std::string_view::npos; da = p + segno.size())
        r.append(testo.substr(da, p - da));
    r.append(testo.substr(da));
    return r;
}

} // namespace

int64_t battute(std::string_view testo) {
    // "\s*" after the marks also takes the line break, so a line of "#" alone loses it and
    // the empty lines after it: the marks and their spacing are no characters of the text.
    static const Testo::Regex intestazione("^#+\\s*", Testo::Regex::multiriga);
    std::string t = intestazione.sostituisci(testo, "");
    t = senza(senza(t, "**"), "__");
    return static_cast<int64_t>(Testo::scalari(Testo::senzaBianchi(t)));
}

} // namespace velmora::Canone
