#include "piattaforma/programmi_ai.h"

#include "piattaforma/piattaforma.h"

namespace velmora::Piattaforma {

std::string cartellaClaudeDesktop() { return supporto() + "/Claude/claude-code"; }

const char* programmaClaudeDesktop() { return "claude.app/Contents/MacOS/claude"; }

std::vector<std::string> candidatiAI(const std::string& ai) {
    const std::string h = casa();
#if defined(__APPLE__)
    if (ai == "codex") return {"/Applications/ChatGPT.app/Contents/Resources/codex-cli/bin/codex"};
    if (ai == "gemini") return {"/Applications/Gemini.app/Contents/Helpers/agy", h + "/.local/bin/agy"};
    if (ai == "cursor") return {h + "/.local/bin/cursor-agent"};
    return {};
#else
    // The macOS places first (harmless where they do not exist), then the user's own
    // install folder, the installer's home path, and the system's program folders.
    if (ai == "claude")
        return {h + "/.local/bin/claude", h + "/.claude/local/claude", "/usr/local/bin/claude", "/usr/bin/claude"};
    if (ai == "codex")
        return {"/Applications/ChatGPT.app/Contents/Resources/codex-cli/bin/codex", h + "/.local/bin/codex",
                "/usr/local/bin/codex", "/usr/bin/codex"};
    if (ai == "gemini")
        return {"/Applications/Gemini.app/Contents/Helpers/agy", h + "/.local/bin/agy", "/usr/local/bin/agy",
                "/usr/bin/agy"};
    if (ai == "cursor")
        return {h + "/.local/bin/cursor-agent", "/usr/local/bin/cursor-agent", "/usr/bin/cursor-agent"};
    return {};
#endif
}

std::optional<size_t> argomentoMassimo() {
#if defined(__APPLE__)
    return std::nullopt;
#else
    // The kernel refuses any single argument (or environment entry) longer than 32 pages;
    // with the usual 4 KiB pages that is 128 KiB, the smallest value in practice.
    return size_t{128} * 1024;
#endif
}

} // namespace velmora::Piattaforma
