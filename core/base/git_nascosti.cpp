/*
 * Finds the edits behind marked index entries by hashing each work tree file as Git would and
 * comparing the digest with the object name in the index. The output of the run built by
 * argomentiMarcati goes to cambiatiNascosti, which splits it at the NULs, has each record parsed
 * by leggiVoce and passes the marked ones to confronta. Its verdict becomes a status record or
 * nothing. An entry that the status output already holds is dropped before its file is looked at.
 */
#include "base/git_nascosti.h"

#include "base/elenco.h"
#include "base/file.h"
#include "base/percorsi.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <memory>
#include <nettle/nettle-meta.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace velmora::Controlli {

namespace {

// The name Git gives an object holding these bytes ("blob <size>", NUL, the bytes), in the
// repository's own digest: 40 hexadecimal digits for SHA-1, 64 for SHA-256.
class NomeOggetto {
public:
    // The size is hashed ahead of the contents, so it must be known before the first byte is read:
    // five bytes of content start as "blob 5" and a NUL.
    NomeOggetto(size_t cifre, uint64_t dimensione)
        : h_(cifre == 64 ? &nettle_sha256 : &nettle_sha1), ctx_(new unsigned char[h_->context_size]) {
        h_->init(ctx_.get());
        aggiungi("blob " + std::to_string(dimensione));
        // The length is given because a view made from the literal alone would stop at the NUL and
        // be empty.
        aggiungi(std::string_view("\0", 1));
    }
    void aggiungi(std::string_view b) { h_->update(ctx_.get(), b.size(), reinterpret_cast<const uint8_t*>(b.data())); }
    // To be called once per object: nettle's digest call resets the context, and the header would
    // be missing from a second name.
    std::string fine() {
        unsigned char md[64];
        h_->digest(ctx_.get(), h_->digest_size, md);
        return File::esadecimale(md, h_->digest_size);
    }

private:
    const nettle_hash* h_;
    std::unique_ptr<unsigned char[]> ctx_;
};

struct Voce {
    bool assunta = false, saltata = false; // assume-unchanged, skip-worktree
    std::string modo, oggetto, percorso;
};

// "h 100644 <object> 0\tsrc/a.c" gives assunta true, saltata false, modo "100644" and percorso
// "src/a.c". A record of another shape gives nullopt, and the caller passes over it.
std::optional<Voce> leggiVoce(std::string_view riga) {
    // "<tag> <mode> <object> <stage>\t<path>"
    const size_t tab = riga.find('\t');
    if (riga.size() < 2 || tab == std::string_view::npos || riga[1] != ' ') return std::nullopt;
    const char tag = riga[0];
    Voce v;
    // Git writes the tag in lower case for assume-unchanged, so "s" carries both marks and "S"
    // skip-worktree alone.
    v.assunta = tag >= 'a' && tag <= 'z';
    v.saltata = tag == 'S' || tag == 's';
    const std::string_view campi = riga.substr(2, tab - 2);
    // With no space at all, a + 1 wraps to 0 and the second search fails too; the test below
    // catches both.
    const size_t a = campi.find(' '), b = campi.find(' ', a + 1);
    // Stages 1 to 3 are the sides of an unresolved merge, with no single object to compare
    // against.
    if (a == std::string_view::npos || b == std::string_view::npos || campi.substr(b + 1) != "0") return std::nullopt;
    v.modo = campi.substr(0, a);
    v.oggetto = campi.substr(a + 1, b - a - 1);
    v.percorso = riga.substr(tab + 1);
    return v;
}

enum class Esito { uguale, cambiato, assente };

// The file at `rel` under the open top against its entry.
Esito confronta(const Base::Albero& albero, int cima, const Voce& v) {
    if (v.modo == "160000") return Esito::uguale; // a submodule: its own repository
    const std::string su = Percorso::cartella(v.percorso), nome = Percorso::nome(v.percorso);
    const File::Descrittore cartella(su.empty() || su == "." ? ::openat(cima, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                                            : File::apriCartellaSotto(cima, su));
    struct stat st {};
    // ENOTDIR counts as gone too: a parent folder may have become a file. After another error,
    // such as a refused permission, the entry is reported as changed rather than passed over.
    if (!cartella.aperto() || ::fstatat(cartella.fd(), nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Esito::assente : Esito::cambiato;
    if (v.modo == "120000") {
        if (!S_ISLNK(st.st_mode)) return Esito::cambiato;
        char bersaglio[PATH_MAX];
        // readlinkat adds no NUL, so n alone says where the target ends; Git's blob for a link is
        // exactly those bytes.
        const ssize_t n = ::readlinkat(cartella.fd(), nome.c_str(), bersaglio, sizeof bersaglio);
        if (n < 0) return Esito::cambiato;
        NomeOggetto o(v.oggetto.size(), static_cast<uint64_t>(n));
        o.aggiungi(std::string_view(bersaglio, static_cast<size_t>(n)));
        return o.fine() == v.oggetto ? Esito::uguale : Esito::cambiato;
    }
    if (!S_ISREG(st.st_mode)) return Esito::cambiato;
    int64_t dimensione = 0;
    const File::Descrittore f(albero.apri(v.percorso, &dimensione));
    if (!f.aperto()) return Esito::cambiato;
    NomeOggetto o(v.oggetto.size(), static_cast<uint64_t>(dimensione));
    uint64_t letti = 0;
    File::perPezziDa(f.fd(), [&](std::string_view p) {
        o.aggiungi(p);
        letti += p.size();
    });
    // Changed while it was read: another than the entry's either way.
    if (letti != static_cast<uint64_t>(dimensione)) return Esito::cambiato;
    return o.fine() == v.oggetto ? Esito::uguale : Esito::cambiato;
}

} // namespace

std::vector<std::string> argomentiMarcati(const std::vector<std::string>& pathspec) {
    // "-z" keeps Git from quoting unusual paths, and "--" keeps a pathspec that begins with a dash
    // from being read as an option.
    std::vector<std::string> a{"ls-files", "-v", "-s", "-z", "--"};
    a.insert(a.end(), pathspec.begin(), pathspec.end());
    return a;
}

std::string cambiatiNascosti(std::string_view voci, const std::string& radice, std::string_view stato) {
    // What the status lists already: records "XY path", and a moved file's old path alone.
    std::unordered_set<std::string_view> gia;
    // The set holds views into `stato`, not copies. A last record without its NUL is still taken,
    // since its end is then the end of the text.
    for (size_t i = 0; i < stato.size();) {
        size_t fine = stato.find('\0', i);
        if (fine == std::string_view::npos) fine = stato.size();
        const std::string_view record = stato.substr(i, fine - i);
        gia.insert(record);
        if (record.size() > 3) gia.insert(record.substr(3));
        i = fine + 1;
    }
    std::string r;
    std::optional<Base::Albero> albero;
    File::Descrittore cima;
    size_t inizio = 0;
    while (inizio < voci.size()) {
        size_t fine = voci.find('\0', inizio);
        if (fine == std::string_view::npos) fine = voci.size();
        const auto v = leggiVoce(voci.substr(inizio, fine - inizio));
        inizio = fine + 1;
        if (!v || !(v->assunta || v->saltata) || (v->oggetto.size() != 40 && v->oggetto.size() != 64)) continue;
        if (gia.count(v->percorso)) continue;
        // Opened at the first entry that needs comparing, so an index without marks costs no file
        // access.
        if (!albero) {
            albero.emplace(radice, File::Collegamenti::nessuno);
            cima = File::Descrittore(::open(radice.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
        if (!cima.aperto()) break;
        const Esito e = confronta(*albero, cima.fd(), *v);
        // A missing file with both marks gives no record: skip-worktree outweighs assume-unchanged
        // here.
        if (e == Esito::cambiato || (e == Esito::assente && !v->saltata)) {
            r += e == Esito::cambiato ? " M " : " D ";
            r += v->percorso;
            r += '\0';
        }
    }
    return r;
}

} // namespace velmora::Controlli
