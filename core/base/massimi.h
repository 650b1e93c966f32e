#pragma once
// How much of each kind of input is read whole, in one place. Each cap lies far above any
// real file of its kind: what is larger is not one, and reading it would cost seconds and
// gigabytes of memory for nothing.

#include <cstdint>

namespace velmora::Massimo {

// A document the checks read whole: the decisions notebook, the agents' instruction files
// (AGENTS.md, CLAUDE.md), config.php, the limits documents. Larger counts as unreadable.
inline constexpr uint64_t documento = 8u << 20;
// A project file whose text the checks look into for a few short texts (a content rule, the
// lines an update added): larger is searched in pieces, as bytes, never held whole.
inline constexpr uint64_t testoCercato = 8u << 20;
// The hook message on standard input. Larger is garbage: the reply as usual, nothing else.
inline constexpr uint64_t messaggioHook = 8u << 20;
// An agent's hook settings file. Larger is unreadable for its agent: reported, never
// backed up or rewritten.
inline constexpr uint64_t impostazioni = 16u << 20;
// An agent's answer (its program's standard output). Larger is refused as a failed run
// before anything parses it.
inline constexpr uint64_t rispostaAI = 16u << 20;
// What an agent's program writes on standard error: only its end is kept, where its last
// line, a notice of used-up allowance or sign-in and Codex's token count stand.
inline constexpr uint64_t erroriAI = 1u << 20;
// A record or list of our own in the data folder (the end-of-work records, the registry of
// references, the never-open list), or a JSON file of the user's that Velmora reads whole
// (an approved map, a choices file). Larger is damaged: kept aside, never read.
inline constexpr uint64_t record = 16u << 20;
// Nesting of JSON arrays and objects. Deeper text is refused before it is parsed: every
// level costs a node, so a run of "[" would take dozens of bytes of memory per byte.
inline constexpr int profonditaJson = 400;

} // namespace velmora::Massimo
