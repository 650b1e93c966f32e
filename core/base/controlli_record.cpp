/*
 * Turns the Git state and the file state of a project into JSON objects and back. The file state
 * nests the Git state under "git", which goes through the StatoGit conversion here. Reading fills
 * the target field by field, so an exception midway leaves it partly overwritten.
 */
#include "base/controlli.h"

#include "base/json_record.h"

namespace velmora {

namespace {

using nlohmann::json;

using Json::facoltativo;
using Json::interoRichiesto;
using Json::richiesto;
using Json::testiDi;
using Json::testiRichiesti;
using Json::testoRichiesto;
using Json::tipoSbagliato;

} // namespace

void to_json(json& j, const StatoGit& g) {
    j = json{{"radice", g.radice}, {"modificati", g.modificati}, {"nuovi", g.nuovi}, {"cancellati", g.cancellati}};
    if (g.ultimo_commit) j["ultimo_commit"] = *g.ultimo_commit;
}

void from_json(const json& j, StatoGit& g) {
    g.radice = testoRichiesto(j, "radice");
    g.modificati = testiRichiesti(j, "modificati");
    g.nuovi = testiRichiesti(j, "nuovi");
    g.cancellati = testiRichiesti(j, "cancellati");
    // The target may hold an earlier commit, which must not survive when the key is absent.
    g.ultimo_commit.reset();
    if (const json* u = facoltativo(j, "ultimo_commit")) {
        // An array of one or three strings is refused before the assignment, so the field stays
        // empty then.
        auto v = testiDi(*u, j, "ultimo_commit");
        // A date and a subject, nothing else.
        if (v.size() != 2) tipoSbagliato(j, "ultimo_commit");
        g.ultimo_commit = std::move(v);
    }
}

void to_json(json& j, const StatoFile& s) {
    j = json{{"cartella", s.cartella}, {"aperti", s.aperti}, {"doppi", s.doppi}, {"segreti", s.segreti}};
    if (s.git) j["git"] = *s.git;
    if (s.copia) j["copia"] = *s.copia;
}

void from_json(const json& j, StatoFile& s) {
    s.cartella = testoRichiesto(j, "cartella");
    s.aperti = testiRichiesti(j, "aperti");
    const json& d = richiesto(j, "doppi");
    if (!d.is_array()) tipoSbagliato(j, "doppi");
    // The loop below appends, so groups already in the target would otherwise mix with those read.
    s.doppi.clear();
    for (const auto& gruppo : d) s.doppi.push_back(testiDi(gruppo, j, "doppi"));
    s.segreti = interoRichiesto(j, "segreti");
    facoltativo(j, "git", s.git);
    facoltativo(j, "copia", s.copia);
}

} // namespace velmora
