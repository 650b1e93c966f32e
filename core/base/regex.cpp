#include "base/regex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>
#include <unordered_map>

namespace velmora::Testo {

namespace {

// Patterns are compiled once per process and never freed: a RegexPattern is immutable and
// may hand out matchers to any thread, so a Regex only needs a pointer to it. One map per
// combination of options keeps the key a plain string, looked up without a copy.
constexpr unsigned tutteLeOpzioni = Regex::senzaMaiuscole | Regex::multiriga | Regex::puntoTutto;

struct HashTesto {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Cache {
    std::mutex guardia;
    // nullptr for a pattern that does not compile, so it is not compiled again.
    std::unordered_map<std::string, const icu::RegexPattern*, HashTesto, std::equal_to<>>
        mappe[tutteLeOpzioni + 1];
};

Cache& cache() {
    static Cache* c = new Cache; // never destroyed: threads may still match at exit
    return *c;
}

uint32_t bandiere(unsigned opzioni) {
    uint32_t b = 0;
    // No UREGEX_UWORD: the default \b is already Unicode-aware (it falls between a \w
    // character, letters of every script included, and a non-\w one), while the UAX #29
    // rules would join "a.b" or "l'uomo" into one word and cost a scan from the start of
    // a UTF-8 text at every \b.
    if (opzioni & Regex::senzaMaiuscole) b |= UREGEX_CASE_INSENSITIVE;
    if (opzioni & Regex::multiriga) b |= UREGEX_MULTILINE;
    if (opzioni & Regex::puntoTutto) b |= UREGEX_DOTALL;
    return b;
}

const icu::RegexPattern* compilato(std::string_view schema, unsigned opzioni) {
    opzioni &= tutteLeOpzioni;
    Cache& c = cache();
    std::lock_guard blocco(c.guardia);
    auto& mappa = c.mappe[opzioni];
    if (auto it = mappa.find(schema); it != mappa.end()) return it->second;
    UErrorCode e = U_ZERO_ERROR;
    UParseError pe;
    auto testo = icu::UnicodeString::fromUTF8(icu::StringPiece(schema.data(), static_cast<int32_t>(schema.size())));
    icu::RegexPattern* p = icu::RegexPattern::compile(testo, bandiere(opzioni), pe, e);
    if (U_FAILURE(e)) {
        delete p;
        p = nullptr;
    }
    mappa.emplace(std::string(schema), p);
    return p;
}

// Making a matcher costs more than most of our matches: its backtracking stack is
// allocated and then grown again on every call. Each thread keeps one matcher per pattern
// and lends it to one call at a time; a call that finds it lent (a match inside a match)
// makes one of its own.
class Matchers {
public:
    struct Prestito {
        icu::RegexMatcher* m = nullptr;
        bool* prestato = nullptr;
        std::unique_ptr<icu::RegexMatcher> proprio;
    };

    Prestito prendi(const icu::RegexPattern& schema, UErrorCode& stato) {
        Prestito p;
        auto& voce = voci_[&schema];
        if (!voce.m) voce.m.reset(schema.matcher(stato));
        if (U_FAILURE(stato)) {
            voce.m.reset();
            return p;
        }
        if (voce.prestato) {
            p.proprio.reset(schema.matcher(stato));
            p.m = p.proprio.get();
            return p;
        }
        voce.prestato = true;
        p.m = voce.m.get();
        p.prestato = &voce.prestato;
        return p;
    }

private:
    struct Voce {
        std::unique_ptr<icu::RegexMatcher> m;
        bool prestato = false;
    };
    std::unordered_map<const icu::RegexPattern*, Voce> voci_;
};

Matchers& matchers() {
    thread_local Matchers m;
    return m;
}

// The innermost watch alive on this thread.
thread_local Regex::Sorveglianza* vigile = nullptr;

} // namespace

namespace interno {

// Texts up to this size are matched as UTF-16, where ICU's engine indexes the text
// directly; a UTF-8 UText makes it map every jump back to a chunk of decoded text, which
// costs more than most of our matches. Larger texts stay UTF-8 and are not copied.
constexpr size_t massimoUtf16 = 16u << 20;

// A text as UTF-16, with each character outside ASCII noted with its offsets in both forms.
struct Utf16 {
    struct Largo {
        size_t inizio8, inizio16, fine8, fine16;
    };
    std::unique_ptr<char16_t[]> u16;
    size_t n16 = 0;
    std::vector<Largo> larghi;
    bool fatta = false, valida = false;

    // One pass that also checks the text: false for text that is not valid UTF-8, which
    // stays with the UTF-8 UText (it shows each bad sequence as U+FFFD at its own byte
    // offsets). ASCII runs, most of any text, are widened eight bytes at a time.
    bool converti(std::string_view t) {
        fatta = true;
        const auto* p = reinterpret_cast<const uint8_t*>(t.data());
        const size_t n = t.size();
        u16.reset(new char16_t[n > 0 ? n : 1]); // never more units than bytes
        char16_t* d = u16.get();
        size_t i = 0, k = 0;
        while (i < n) {
            if (n - i >= 8) {
                uint64_t otto;
                std::memcpy(&otto, p + i, 8);
                if ((otto & 0x8080808080808080ull) == 0) {
                    for (int j = 0; j < 8; ++j) d[k + j] = static_cast<char16_t>(p[i + j]);
                    i += 8;
                    k += 8;
                    continue;
                }
            }
            if (p[i] < 0x80) {
                d[k++] = static_cast<char16_t>(p[i++]);
                continue;
            }
            Largo l{i, k, 0, 0};
            auto j = static_cast<int32_t>(i);
            UChar32 c;
            U8_NEXT(p, j, static_cast<int32_t>(n), c);
            if (c < 0) {
                u16.reset();
                larghi.clear();
                return false;
            }
            if (c <= 0xFFFF) {
                d[k++] = static_cast<char16_t>(c);
            } else {
                d[k++] = static_cast<char16_t>(U16_LEAD(c));
                d[k++] = static_cast<char16_t>(U16_TRAIL(c));
            }
            i = static_cast<size_t>(j);
            l.fine8 = i;
            l.fine16 = k;
            larghi.push_back(l);
        }
        n16 = k;
        valida = true;
        return true;
    }
};

// The innermost shared text alive on this thread.
thread_local Regex::TestoComune* comune = nullptr;

// One matching call: the text seen by ICU, and a matcher that no other call uses
// meanwhile, so calls on one Regex may run on any thread. Offsets given and taken are byte
// offsets into the UTF-8 text; ICU's own (native) offsets are converted where they differ.
class Corsa {
public:
    Corsa(const icu::RegexPattern& schema, std::string_view testo, int proprio) : testo_(testo) {
        limite_ = proprio;
        for (auto* v = vigile; v; v = v->fuori_) {
            const int64_t l = v->minimo_ + static_cast<int64_t>(testo.size() / static_cast<size_t>(v->byte_));
            if (limite_ == 0 || l < limite_) limite_ = l;
        }
        if (testo.size() <= massimoUtf16) {
            const Utf16* f = &proprio_;
            Regex::TestoComune* c = comune;
            while (c && !(c->testo_.data() == testo.data() && c->testo_.size() == testo.size())) c = c->fuori_;
            if (c) {
                if (!c->forma_) c->forma_ = std::make_unique<Utf16>();
                if (!c->forma_->fatta) c->forma_->converti(testo);
                f = c->forma_.get();
            } else {
                proprio_.converti(testo);
            }
            if (f->valida) forma_ = f;
        }
        if (forma_) {
            utext_openUChars(&ut_, forma_->u16.get(), static_cast<int64_t>(forma_->n16), &stato);
        } else {
            utext_openUTF8(&ut_, testo.data() ? testo.data() : "", static_cast<int64_t>(testo.size()), &stato);
        }
        if (U_FAILURE(stato)) return;
        p_ = matchers().prendi(schema, stato);
        if (U_FAILURE(stato) || !p_.m) return;
        m_ = p_.m;
        m_->reset(&ut_); // a shallow clone: the text must outlive the matcher's use
        // A lent matcher keeps the bounds of its previous call; reset() does not restore them.
        m_->useTransparentBounds(false);
        m_->useAnchoringBounds(true);
        // The engine restarts its own count of work at every search from a new place;
        // this one counts the steps of the whole call.
        m_->setMatchCallback(&Corsa::passo, this, stato);
    }
    ~Corsa() {
        // A call that stopped short, for whatever reason, gave only part of its answer.
        if (U_FAILURE(stato))
            for (auto* v = vigile; v; v = v->fuori_) v->interrotta_ = true;
        if (m_) {
            UErrorCode e = U_ZERO_ERROR;
            m_->setMatchCallback(nullptr, nullptr, e);
        }
        if (p_.prestato) *p_.prestato = false;
        p_.proprio.reset();
        utext_close(&ut_);
    }
    Corsa(const Corsa&) = delete;
    Corsa& operator=(const Corsa&) = delete;

    bool pronta() const { return U_SUCCESS(stato) && m_; }
    icu::RegexMatcher& m() { return *m_; }
    UText* ut() { return &ut_; }

    // The text's length in native units.
    int64_t lunghezza() const { return static_cast<int64_t>(forma_ ? forma_->n16 : testo_.size()); }

    // The byte offset of a native offset (at the start of a character, or the end).
    size_t byte(int64_t nativo) const {
        auto k = static_cast<size_t>(nativo);
        if (!forma_ || forma_->larghi.empty()) return k;
        const auto& larghi = forma_->larghi;
        // The last character outside ASCII that starts at or before the offset.
        auto it = std::upper_bound(larghi.begin(), larghi.end(), k,
                                   [](size_t v, const Utf16::Largo& l) { return v < l.inizio16; });
        if (it == larghi.begin()) return k;
        --it;
        return k >= it->fine16 ? it->fine8 + (k - it->fine16) : it->inizio8;
    }

    // The native offset of the first character that starts at or after the byte offset.
    int64_t nativo(size_t byte) {
        if (byte >= testo_.size()) return lunghezza();
        if (forma_) {
            const auto& larghi = forma_->larghi;
            auto it = std::upper_bound(larghi.begin(), larghi.end(), byte,
                                       [](size_t v, const Utf16::Largo& l) { return v < l.inizio8; });
            if (it == larghi.begin()) return static_cast<int64_t>(byte);
            --it;
            if (byte >= it->fine8) return static_cast<int64_t>(it->fine16 + (byte - it->fine8));
            return static_cast<int64_t>(byte == it->inizio8 ? it->inizio16 : it->fine16);
        }
        // In UTF-8, ICU moves an offset inside a character back to its start; we move on.
        auto i = static_cast<int64_t>(byte);
        utext_setNativeIndex(&ut_, i);
        if (utext_getNativeIndex(&ut_) != i) utext_next32(&ut_);
        return utext_getNativeIndex(&ut_);
    }

    // The current match as views; a group that took no part gets none.
    Tratti tratti() {
        Tratti t;
        t.inizio = byte(m_->start64(stato));
        t.fine = byte(m_->end64(stato));
        int32_t n = m_->groupCount();
        t.gruppi.reserve(static_cast<size_t>(n) + 1);
        for (int32_t g = 0; g <= n; ++g) {
            int64_t da = m_->start64(g, stato), a = m_->end64(g, stato);
            if (U_FAILURE(stato) || da < 0 || a < da) {
                t.gruppi.emplace_back();
            } else {
                size_t bda = byte(da), ba = byte(a);
                t.gruppi.emplace_back(testo_.substr(bda, ba - bda));
            }
        }
        return t;
    }

    // The current match, its groups copied.
    Corrispondenza corrispondenza() { return copia(tratti()); }

    static Corrispondenza copia(const Tratti& t) {
        Corrispondenza c;
        c.inizio = t.inizio;
        c.fine = t.fine;
        c.gruppi.reserve(t.gruppi.size());
        for (const auto& g : t.gruppi) {
            if (g)
                c.gruppi.emplace_back(std::string(*g));
            else
                c.gruppi.emplace_back();
        }
        return c;
    }

    UErrorCode stato = U_ZERO_ERROR;

private:
    // Called by the engine at every step of its work; false stops the call.
    static UBool passo(const void* contesto, int32_t) {
        auto* c = static_cast<Corsa*>(const_cast<void*>(contesto));
        return c->limite_ == 0 || ++c->passi_ < c->limite_;
    }

    std::string_view testo_;
    Utf16 proprio_;                // the text's own form, when no shared one holds it
    const Utf16* forma_ = nullptr; // the UTF-16 form the engine reads; null: the UTF-8 text
    UText ut_ = UTEXT_INITIALIZER;
    Matchers::Prestito p_;
    icu::RegexMatcher* m_ = nullptr;
    int64_t limite_ = 0, passi_ = 0; // 0: no limit
};

} // namespace interno

namespace {

using interno::Corsa;

const icu::RegexPattern* schemaDi(const void* p) { return static_cast<const icu::RegexPattern*>(p); }

} // namespace

Regex::Regex(std::string_view schema, unsigned opzioni) : schema_(compilato(schema, opzioni)) {}

bool Regex::valida() const { return schema_ != nullptr; }

Regex& Regex::limite(int passi) {
    limite_ = passi > 0 ? passi : 0;
    return *this;
}

Regex::Sorveglianza::Sorveglianza(int minimo, int byte)
    : fuori_(vigile), minimo_(minimo > 0 ? minimo : 1), byte_(byte > 0 ? byte : 1) {
    vigile = this;
}

Regex::Sorveglianza::~Sorveglianza() { vigile = fuori_; }

bool Regex::trova(std::string_view testo) const {
    if (!schema_) return false;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return false;
    bool si = c.m().find(c.stato);
    return si && U_SUCCESS(c.stato);
}

bool Regex::intero(std::string_view testo) const {
    if (!schema_) return false;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return false;
    bool si = c.m().matches(c.stato);
    return si && U_SUCCESS(c.stato);
}

std::optional<Corrispondenza> Regex::prima(std::string_view testo, size_t da) const {
    if (!schema_ || da > testo.size()) return std::nullopt;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return std::nullopt;
    // An offset inside a character moves on to the next one.
    if (!c.m().find(c.nativo(da), c.stato) || U_FAILURE(c.stato)) return std::nullopt;
    auto r = c.corrispondenza();
    if (U_FAILURE(c.stato)) return std::nullopt;
    return r;
}

std::vector<Corrispondenza> Regex::tutte(std::string_view testo) const {
    std::vector<Corrispondenza> r;
    if (!schema_) return r;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return r;
    // find() steps past an empty match by itself; the time limit covers the whole walk,
    // and a walk cut short keeps the matches found before.
    while (c.m().find(c.stato) && U_SUCCESS(c.stato)) {
        auto m = c.corrispondenza();
        if (U_FAILURE(c.stato)) break;
        r.push_back(std::move(m));
    }
    return r;
}

bool Regex::perOgni(std::string_view testo, const std::function<bool(const Corrispondenza&)>& ogni) const {
    if (!schema_) return false;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return false;
    while (c.m().find(c.stato) && U_SUCCESS(c.stato)) {
        auto m = c.corrispondenza();
        if (U_FAILURE(c.stato)) return false;
        if (!ogni(m)) return true;
    }
    return U_SUCCESS(c.stato);
}

std::vector<Tratti> Regex::trattiDove(std::string_view testo, const std::vector<size_t>& posti) const {
    std::vector<Tratti> r;
    if (!schema_ || posti.empty()) return r;
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return r;
    // A region that starts at the place, with bounds that neither hide the text around it
    // nor move ^ and $: a match there is the one a search of the whole text meets there.
    c.m().useTransparentBounds(true);
    c.m().useAnchoringBounds(false);
    const int64_t n = c.lunghezza();
    size_t libero = 0; // matches do not overlap: the next starts after the last one's end
    for (size_t i : posti) {
        if (i < libero || i > testo.size()) continue;
        c.m().region(c.nativo(i), n, c.stato);
        const bool trovata = c.m().lookingAt(c.stato);
        if (U_FAILURE(c.stato)) break; // a time-out keeps what was found before
        if (!trovata) continue;
        auto m = c.tratti();
        if (U_FAILURE(c.stato)) break;
        // An empty match moves the search on by one, as in `tutte`.
        libero = m.fine > i ? m.fine : i + 1;
        r.push_back(std::move(m));
    }
    return r;
}

std::vector<Corrispondenza> Regex::tutteDove(std::string_view testo, const std::vector<size_t>& posti) const {
    std::vector<Corrispondenza> r;
    for (const auto& t : trattiDove(testo, posti)) r.push_back(Corsa::copia(t));
    return r;
}

Regex::TestoComune::TestoComune(std::string_view testo) : fuori_(interno::comune), testo_(testo) {
    interno::comune = this;
}

Regex::TestoComune::~TestoComune() { interno::comune = fuori_; }

std::string Regex::sostituisci(std::string_view testo, std::string_view modello) const {
    auto invariato = [&] { return std::string(testo); };
    if (!schema_) return invariato();
    Corsa c(*schemaDi(schema_), testo, limite_);
    if (!c.pronta()) return invariato();
    if (!c.m().find(c.stato) || U_FAILURE(c.stato)) return invariato();

    UErrorCode e = U_ZERO_ERROR;
    UText sostituto = UTEXT_INITIALIZER;
    utext_openUTF8(&sostituto, modello.data() ? modello.data() : "", static_cast<int64_t>(modello.size()), &e);
    if (U_FAILURE(e)) return invariato();

    // The text between matches is copied byte for byte; only each replacement goes through
    // ICU, which also writes the text since the previous match first: that prefix is cut.
    std::string r;
    r.reserve(testo.size());
    icu::UnicodeString pezzo;
    int64_t fatto = 0; // native offsets
    bool riuscito = true;
    do {
        const int64_t inizio = c.m().start64(c.stato);
        int32_t prefisso = 0;
        if (inizio > fatto) {
            UErrorCode l = U_ZERO_ERROR; // only measures: it ends with a buffer overflow
            prefisso = utext_extract(c.ut(), fatto, inizio, nullptr, 0, &l);
        }
        pezzo.remove();
        UText dest = UTEXT_INITIALIZER;
        utext_openUnicodeString(&dest, &pezzo, &c.stato);
        c.m().appendReplacement(&dest, &sostituto, c.stato);
        utext_close(&dest);
        if (U_FAILURE(c.stato)) {
            riuscito = false;
            break;
        }
        r.append(testo, c.byte(fatto), c.byte(inizio) - c.byte(fatto));
        pezzo.tempSubString(prefisso).toUTF8String(r);
        fatto = c.m().end64(c.stato);
    } while (c.m().find(c.stato) && U_SUCCESS(c.stato));
    utext_close(&sostituto);
    // A time-out or a template that names a missing group leaves the text as it was.
    if (!riuscito || U_FAILURE(c.stato)) return invariato();
    r.append(testo, c.byte(fatto));
    return r;
}

} // namespace velmora::Testo
