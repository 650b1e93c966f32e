// The short commit hashes in the agents' own conversation stores.
#include "opinioni/autori.h"

#include "base/elenco.h"
#include "base/errore.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/per_righe.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/installazione.h"
#include "piattaforma/piattaforma.h"
#include "piattaforma/recinto.h"

#include <cstdlib>

namespace velmora::Autori {

namespace {

// A store file larger than this is skipped.
constexpr int64_t massimoFile = int64_t{1} << 31;
// Stores are read line by line; a line longer than this (a pasted image, a huge tool
// output) is skipped, so reading costs the memory of one line.
constexpr size_t massimoRiga = 16u << 20;
// Of a compressed store, at most this much output is read: a small file can unpack to
// gigabytes. The cut counts as read up to there.
constexpr size_t massimoDecompresso = 64u << 20;

bool carattereDiRamo(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '/' || c == '-';
}

// Where a commit line can start: "[" and a branch name's first character. Most lines of a
// store have no such place and never reach the pattern.
std::vector<size_t> inizi(std::string_view riga) {
    std::vector<size_t> r;
    for (size_t i = riga.find('['); i != std::string_view::npos && i + 1 < riga.size();
         i = riga.find('[', i + 1))
        if (carattereDiRamo(riga[i + 1])) r.push_back(i);
    return r;
}

void cerca(std::string_view riga, std::set<std::string>& codici) {
    auto posti = inizi(riga);
    if (posti.empty()) return;
    std::string riparata;
    if (!Testo::utf8Valido(riga)) {
        riparata = Testo::utf8Riparato(std::string(riga));
        riga = riparata;
        posti = inizi(riga);
    }
    for (const auto& m : codiceGit().tutteDove(riga, posti))
        codici.insert(m[1]);
}

void leggiFile(int fd, std::set<std::string>& codici) {
    Testo::PerRighe righe(massimoRiga, [&](std::string_view r) { cerca(r, codici); });
    File::perPezziDa(fd, [&](std::string_view p) { righe.aggiungi(p); });
    righe.fine();
}

void leggiCompresso(const std::string& zstd, const std::string& percorso, const Base::Vietate& vietate,
                    std::set<std::string>& codici) {
    std::set<std::string> trovati;
    Testo::PerRighe righe(massimoRiga, [&](std::string_view r) { cerca(r, trovati); });
    size_t letti = 0;
    bool tagliato = false;
    auto leggi = [&](std::string_view pezzo) {
        if (pezzo.size() > massimoDecompresso - letti) {
            righe.aggiungi(pezzo.substr(0, massimoDecompresso - letti));
            tagliato = true;
            return false;
        }
        letti += pezzo.size();
        righe.aggiungi(pezzo);
        return true;
    };
    // The path is absolute, so it can never read as an option. The decompressor only reads,
    // and never a never-open folder where the kernel can fence it; where its fence cannot be
    // made, it does not run.
    const auto recinto = Piattaforma::prepara({.vietate = vietate.percorsi(), .eseguibili = {zstd}, .scrivibili = {"/dev/null"}});
    if (recinto.fallito()) return;
    const auto u = Base::esegui(zstd, {"-dcq", percorso}, {.attesa = 120, .uscita = leggi, .recinto = recinto.recinto});
    if (!u) return;
    // After a time-out the output counts as empty, whatever came before it.
    if (u->codice == -1 && !tagliato) return;
    righe.fine();
    codici.merge(trovati);
}

// Every file under the folder, hidden ones included, walked as every listing walks: linked
// folders and never-open folders are not entered, and each file is opened through its
// open folder, following a link only to a place outside every never-open folder. A store
// is no project: folders a listing skips by name are entered (a project "x-venv" has its
// Claude Code store in "…-x-venv").
void percorri(const std::string& cartella, const std::optional<std::string>& zstd,
              const Base::Vietate& vietate, std::set<std::string>& codici) {
    const std::string base = Base::assoluto(cartella);
    const File::OpzioniSotto o{.seguiti = File::Collegamenti::ultimo, .vietate = &vietate};
    try {
        Base::percorriFile(base, [&](std::string&& rel, int su, size_t inizioNome) {
            int64_t dimensione = 0;
            // A pipe or a device is no store and is never opened.
            File::Descrittore fd(
                File::apriSotto(su, std::string_view(rel).substr(inizioNome), o, &dimensione));
            if (!fd.aperto() || dimensione > massimoFile) return;
            if (!rel.ends_with(".zst"))
                leggiFile(fd.fd(), codici);
            else if (zstd)
                leggiCompresso(*zstd, Percorso::unisci(base, rel), vietate, codici);
        }, true);
    } catch (const Base::Errore&) {
        // A store inside a never-open folder is not read.
    }
}

} // namespace

Chat chat(const std::string& casa) {
    // The agents keep their stores under the home folder on Linux as on macOS:
    // - Claude Code: "~/.claude/projects/<project>/<session>.jsonl" (Claude Code's
    //   documentation of its ~/.claude folder, code.claude.com/docs/en/claude-directory).
    // - Codex: "~/.codex/sessions/<yyyy>/<mm>/<dd>/rollout-*.jsonl", some compressed as
    //   ".jsonl.zst", and "~/.codex/archived_sessions" (the Codex CLI's session files,
    //   github.com/openai/codex).
    // - The Cursor agent: "~/.cursor/chats/<workspace>/<chat>/store.db" and
    //   "~/.cursor/projects/<project>/agent-transcripts" (the agent CLI keeps its root at
    //   ~/.cursor on every system: agentgrep.org/backends/cursor-cli, which reads them).
    // - Antigravity: its conversations under "~/.gemini/antigravity-cli" on Linux, macOS and
    //   Windows alike (the Antigravity CLI operator guide in the hermes-agent docs).
    return {
        {"claude", {casa + "/.claude/projects"}},
        {"codex", {casa + "/.codex/sessions", casa + "/.codex/archived_sessions"}},
        {"cursor", {casa + "/.cursor/chats", casa + "/.cursor/projects"}},
        {"gemini",
         {casa + "/.gemini/antigravity-cli/conversations", casa + "/.gemini/antigravity/conversations"}},
    };
}

Chat chat() {
    return chat(Piattaforma::casa());
}

std::optional<std::string> zstd(const std::string& eseguibile) {
    std::vector<std::string> candidati;
    // Without its own path the program has no shipped copy (a relative guess would name a
    // file of the current folder).
    if (!eseguibile.empty()) candidati.push_back(Piattaforma::aiutante(eseguibile, "zstd"));
    if (std::getenv("VELMORA_SOLO_ZSTD_INTERNO") == nullptr)
        candidati.insert(candidati.end(), Piattaforma::candidatiZstd().begin(),
                         Piattaforma::candidatiZstd().end());
    for (const auto& c : candidati)
        if (Piattaforma::eseguibileRegolare(c)) return c;
    return std::nullopt;
}

std::optional<std::string> zstd() {
    const std::string e = Piattaforma::eseguibile();
    return zstd(e.empty() ? e : Base::reale(e));
}

Codici codiciDalleChat(const std::optional<Chat>& cartelle) {
    const Chat tutte = cartelle ? *cartelle : chat();
    const auto decompressore = zstd();
    const auto vietate = Base::cartelleVietate();
    Codici r;
    for (const auto& [ai, elenco] : tutte) {
        auto& codici = r[ai];
        for (const auto& c : elenco)
            percorri(c, decompressore, vietate, codici);
    }
    return r;
}

} // namespace velmora::Autori
