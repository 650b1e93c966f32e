#include "riferimento/limiti_misura.h"

#include "base/elenco.h"
#include "base/file.h"
#include "base/json_record.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "riferimento/canone_battute.h"

#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace velmora {

using nlohmann::json;

void to_json(json& j, const Misurato& m) {
    j = json{{"limite", m.limite}, {"file", m.file}, {"misura", m.misura}, {"fuori", m.fuori}};
    if (m.quota) j["quota"] = *m.quota;
}

void from_json(const json& j, Misurato& m) {
    m.limite = j.at("limite").get<Limite>();
    m.file = j.at("file").get<std::string>();
    m.misura = j.at("misura").get<int64_t>();
    m.fuori = j.at("fuori").get<bool>();
    Json::facoltativo(j, "quota", m.quota);
}

} // namespace velmora

namespace velmora::Limiti {

namespace {

// The file f of the listing (`fNfc` its composed form) is one the limit names: the same
// path, the pattern over the whole path ("*" crosses "/"), or, for a pattern without "/",
// the last component alone.
bool nomina(const std::string& f, const std::string& fNfc, const std::string& schema, const std::string& schemaNfc) {
    if (fNfc == schemaNfc) return true;
    if (Base::combacia(f, schema)) return true;
    if (schema.find('/') != std::string::npos) return false;
    if (Percorso::nome(fNfc) == schemaNfc) return true;
    return Base::combacia(Percorso::nome(f), schema);
}

void valuta(Misurato& m) {
    const Limite& l = m.limite;
    const int64_t n = m.misura;
    m.fuori = (l.massimo && n > *l.massimo) || (l.minimo && n < *l.minimo);
    // A maximum of 0 or 1 would give an infinite or sign-flipped share: the count stands
    // for itself there.
    if (l.massimo) m.quota = static_cast<double>(n) / static_cast<double>(*l.massimo >= 2 ? *l.massimo : 1);
}

bool chiaveNota(std::string_view unita) {
    return unita == "parole" || unita == "righe" || unita == "sezioni" || unita == "file";
}

// The rule part of the Italian lines, numbers in plain digits.
std::string regolaSemplice(const Limite& l) {
    if (l.minimo && l.massimo) return "da " + std::to_string(*l.minimo) + " a " + std::to_string(*l.massimo);
    if (!l.massimo) return "almeno " + std::to_string(l.minimo.value_or(0));
    return "al massimo " + std::to_string(*l.massimo);
}

// The path, then the unit: a path holds no NUL, so no two pairs give one key. The count
// depends on nothing else than the bytes and the unit; the signature changes whenever
// the counting does.
constexpr std::string_view firmaMisure = "VLMLIM02";

std::string chiaveMisura(std::string_view relativo, std::string_view unita) {
    std::string k;
    k.reserve(relativo.size() + 1 + unita.size());
    k.append(relativo).push_back('\0');
    k.append(unita);
    return k;
}

} // namespace

MisureRicordate MisureRicordate::leggi(const std::string& file, const std::string& radice) {
    MisureRicordate r;
    r.conteggi_ = Base::Ricordate<1, int64_t>::leggi(file, firmaMisure, {radice});
    return r;
}

std::optional<int64_t> MisureRicordate::conteggio(std::string_view relativo, std::string_view unita,
                                                  const Base::Identita& identita) const {
    return conteggi_.valore(chiaveMisura(relativo, unita), {identita});
}

void MisureRicordate::registra(std::string_view relativo, std::string_view unita, const Base::Identita& identita,
                               int64_t n) {
    conteggi_.registra(chiavi_.emplace_back(chiaveMisura(relativo, unita)), {identita}, n);
}

void MisureRicordate::scrivi(const std::string& file, const std::string& radice, int64_t istante) const {
    conteggi_.scrivi(file, firmaMisure, {radice}, istante);
}

std::vector<Misurato> misura(const std::string& cartella, const std::vector<Limite>& limiti,
                             const std::vector<Base::FileElencato>* elencoDato,
                             const std::optional<std::string>& ricordo) {
    // Taken before any file is read: what changes from now on is counted next time.
    const int64_t inizio = Base::istanteNs();
    std::string radice;
    std::vector<std::string> elenco;
    try {
        radice = Base::reale(cartella);
        if (elencoDato) {
            elenco.reserve(elencoDato->size());
            for (const auto& f : *elencoDato) elenco.push_back(f.relativo);
        } else {
            elenco = Base::elencaFile(radice);
        }
    } catch (...) {
        // A never-open project: its files are not to be listed, so nothing is measured.
        return {};
    }

    std::vector<std::string> elencoNfc;
    elencoNfc.reserve(elenco.size());
    for (const auto& f : elenco) elencoNfc.push_back(Testo::nfc(f));

    // Which files each limit names, and how many measurements will still read each file:
    // a file named by several limits is read once and its text dropped after its last use.
    std::vector<std::vector<size_t>> scelti(limiti.size());
    std::unordered_map<size_t, size_t> usiRestanti;
    for (size_t i = 0; i < limiti.size(); ++i) {
        const Limite& l = limiti[i];
        const std::string schemaNfc = Testo::nfc(l.file);
        for (size_t k = 0; k < elenco.size(); ++k) {
            if (!nomina(elenco[k], elencoNfc[k], l.file, schemaNfc)) continue;
            if (l.unita != "file" && Base::corrisponde(elenco[k], Base::segreti())) continue;
            scelti[i].push_back(k);
            if (l.unita != "file") ++usiRestanti[k];
        }
    }

    // The counts remembered need each file's identity, which only the given listing has.
    const bool ricorda = ricordo && elencoDato;
    const MisureRicordate ricordate = ricorda ? MisureRicordate::leggi(*ricordo, radice) : MisureRicordate();
    MisureRicordate ora;
    // The identity of a plain file of the listing, which alone may vouch for a count: a
    // link is read through to a target whose changes its own identity does not show.
    auto identita = [&](size_t k) -> const Base::Identita* {
        if (!ricorda) return nullptr;
        const Base::FileElencato& f = (*elencoDato)[k];
        return f.letto && f.regolare && !f.collegamento ? &f.identita : nullptr;
    };

    // A file's text, and the identity of what was read when it was opened.
    struct Letto {
        std::string testo;
        std::optional<Base::Identita> identita;
    };
    std::unordered_map<size_t, Letto> testi;
    // Each file is opened again through its folders: a folder swapped for a link since the
    // walk is never entered.
    const Base::Albero albero(radice);
    auto testo = [&](const std::string& rel) {
        Letto r;
        File::Descrittore fd(albero.apri(rel));
        if (!fd.aperto()) return r;
        struct stat st {};
        if (::fstat(fd.fd(), &st) == 0) r.identita = Base::Identita::di(st);
        // A text larger than any document counts as unreadable: it is never read.
        auto byte = File::leggiTutto(fd.fd(), Massimo::documento);
        if (byte) r.testo = Testo::utf8Riparato(std::move(*byte));
        else r.identita.reset();
        return r;
    };
    std::vector<Misurato> r;
    for (size_t i = 0; i < limiti.size(); ++i) {
        const Limite& l = limiti[i];
        if (l.unita == "file") {
            Misurato m{.limite = l, .file = l.file, .misura = static_cast<int64_t>(scelti[i].size())};
            valuta(m);
            r.push_back(std::move(m));
            continue;
        }
        for (size_t k : scelti[i]) {
            Misurato m{.limite = l, .file = elenco[k]};
            const Base::Identita* id = identita(k);
            if (auto n = id ? ricordate.conteggio(elenco[k], l.unita, *id) : std::nullopt) {
                m.misura = *n;
                ora.registra(elenco[k], l.unita, *id, *n);
            } else {
                auto t = testi.find(k);
                if (t == testi.end()) t = testi.emplace(k, testo(elenco[k])).first;
                m.misura = conta(t->second.testo, l.unita);
                // Only a file read whole is remembered, by the identity it had when opened.
                if (id && t->second.identita) ora.registra(elenco[k], l.unita, *t->second.identita, m.misura);
            }
            valuta(m);
            r.push_back(std::move(m));
            if (--usiRestanti[k] == 0) testi.erase(k);
        }
    }
    if (ricorda) ora.scrivi(*ricordo, radice, inizio);
    return r;
}

int64_t conta(std::string_view testo, std::string_view unita) {
    if (unita == "parole") {
        // Runs of anything but white space (Unicode's, line breaks included). Of ASCII,
        // only tab to carriage return and the space are white space: those bytes are told
        // apart without decoding.
        const auto* p = reinterpret_cast<const uint8_t*>(testo.data());
        const auto n = static_cast<int32_t>(testo.size());
        int64_t parole = 0;
        bool dentro = false;
        for (int32_t i = 0; i < n;) {
            bool bianco;
            if (p[i] < 0x80) {
                bianco = p[i] == ' ' || (p[i] >= '\t' && p[i] <= '\r');
                ++i;
            } else {
                UChar32 c;
                U8_NEXT(p, i, n, c);
                bianco = c >= 0 && u_isUWhiteSpace(c);
            }
            if (!bianco && !dentro) ++parole;
            dentro = !bianco;
        }
        return parole;
    }
    if (unita == "righe") {
        // Pieces between "\n"; an empty last piece (a final line break, or no text) is none.
        int64_t pezzi = 1;
        for (char c : testo)
            if (c == '\n') ++pezzi;
        if (testo.empty() || testo.back() == '\n') --pezzi;
        return pezzi;
    }
    if (unita == "sezioni") {
        int64_t sezioni = 0;
        size_t da = 0;
        while (da <= testo.size()) {
            size_t fine = testo.find('\n', da);
            if (fine == std::string_view::npos) fine = testo.size();
            if (testo.substr(da, fine - da).starts_with("##")) ++sezioni;
            da = fine + 1;
        }
        return sezioni;
    }
    return Canone::battute(testo);
}

std::string nomeUnita(std::string_view unita, int64_t quanti) {
    const bool uno = quanti == 1;
    if (unita == "parole") return uno ? L("parola", "word") : L("parole", "words");
    if (unita == "righe") return uno ? L("riga", "line") : L("righe", "lines");
    if (unita == "sezioni") return uno ? L("sezione", "section") : L("sezioni", "sections");
    if (unita == "file") return uno ? L("file", "file") : L("file", "files");
    return uno ? L("battuta", "character") : L("battute", "characters");
}

std::string regola(const Limite& l) {
    if (l.minimo && l.massimo) {
        const std::string a = Lingua::numero(*l.minimo), b = Lingua::numero(*l.massimo);
        return L("da " + a + " a " + b + " ", a + " to " + b + " ") + nomeUnita(l.unita, *l.massimo);
    }
    if (l.massimo) {
        const std::string b = Lingua::numero(*l.massimo);
        return L("al massimo " + b + " ", "at most " + b + " ") + nomeUnita(l.unita, *l.massimo);
    }
    // Without any bound (only a hand-edited saved file holds one) the rule reads as at least 0.
    const int64_t minimo = l.minimo.value_or(0);
    const std::string a = Lingua::numero(minimo);
    return L("almeno " + a + " ", "at least " + a + " ") + nomeUnita(l.unita, minimo);
}

std::string segnalazione(const Misurato& m) {
    const std::string r = " (regola: " + regolaSemplice(m.limite) + ")";
    const std::string& u = m.limite.unita;
    if (u == "file") return "Fuori dal limite: " + std::to_string(m.misura) + " file " + m.file + r;
    return "Fuori dal limite: " + m.file + " ha " + std::to_string(m.misura) + " " +
           (chiaveNota(u) ? u : "battute") + r;
}

std::string perAI(const std::vector<Misurato>& misure) {
    if (misure.empty()) return "";
    std::string t = "Questi limiti li ha contati Velmora, senza AI: i numeri sono esatti. Non ricontarli e non "
                    "giudicarli: usali come fatti.";
    for (const auto& m : misure) {
        const Limite& l = m.limite;
        t += "\n- " + m.file + ": " + std::to_string(m.misura) + " " + l.unita + " (regola: ";
        if (l.minimo) t += "almeno " + std::to_string(*l.minimo);
        if (l.minimo && l.massimo) t += ", ";
        if (l.massimo) t += "al massimo " + std::to_string(*l.massimo);
        t += ") \u2192 ";
        t += m.fuori ? "FUORI DAL LIMITE" : "va bene";
    }
    return t;
}

} // namespace velmora::Limiti
