#pragma once
// Where the agents' command-line programs may be installed: a fixed table of absolute
// paths per agent, then (on Linux) the folders of this process's PATH, as the desktop gave
// it to the application or the agent to its hook.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Piattaforma {

// The folder in which the Claude desktop application keeps its Claude Code versions,
// laid out as "<version>/<build>/<programmaClaudeDesktop()>".
std::string cartellaClaudeDesktop();
const char* programmaClaudeDesktop();

// The fixed candidates of one runner id ("claude", "codex", "gemini", "cursor") in the
// order they are tried, after the desktop application's Claude Code; empty for other ids.
// Home-relative ones follow the home folder of the moment. On Linux, after the agent's own
// places: ~/.npm-global/bin, the bin of ~/.npmrc's prefix, nvm's Node.js versions (newest
// first), ~/.volta/bin, ~/.bun/bin, ~/.local/share/pnpm, /home/linuxbrew/.linuxbrew/bin,
// /usr/local/bin, /usr/bin and /snap/bin; last, every absolute folder of PATH in its order
// (an empty or relative entry would name the working folder of the moment: never looked
// in).
std::vector<std::string> candidatiAI(const std::string& ai);

// The longest single argument a started program may receive, in bytes with its final
// NUL; absent where only the total size of the arguments is limited.
std::optional<size_t> argomentoMassimo();

} // namespace velmora::Piattaforma
