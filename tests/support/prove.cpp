#include "support/prove.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/prctl.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::prove {

CartellaTemporanea::CartellaTemporanea() {
    std::string modello = (fs::temp_directory_path() / "velmora-prova-XXXXXX").string();
    if (!::mkdtemp(modello.data())) throw std::runtime_error("mkdtemp non riuscito");
    // Resolved, so tests compare with what realpath gives.
    percorso_ = fs::canonical(modello).string();
}

CartellaTemporanea::~CartellaTemporanea() {
    std::error_code e;
    // Folders a test made unreadable must still go.
    for (auto it = fs::recursive_directory_iterator(percorso_, fs::directory_options::skip_permission_denied, e);
         !e && it != fs::recursive_directory_iterator(); it.increment(e)) {
        if (it->is_directory(e) && !it->is_symlink(e))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, e);
    }
    fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add, e);
    fs::remove_all(percorso_, e);
}

AmbienteProva::AmbienteProva(const std::string& lingua) {
    casa_ = radice_ / "casa";
    dati_ = radice_ / "dati";
    fs::create_directories(casa_);
    imposta("HOME", casa_);
    imposta("VELMORA_DATI", dati_);
    imposta("XDG_DATA_HOME", casa_ + "/.local/share");
    imposta("XDG_CONFIG_HOME", casa_ + "/.config");
    // The machine's own installed applications never count in a test.
    imposta("XDG_DATA_DIRS", radice_ / "sistema");
    imposta("VELMORA_LINGUA", lingua);
    // The production deadline of a session (25 s) is no measure of a loaded test machine:
    // only the tests of that deadline set a short one.
    imposta("VELMORA_ATTESA_GIT", "600");
}

AmbienteProva::~AmbienteProva() {
    for (const auto& [nome, valore] : prima_) {
        if (valore)
            ::setenv(nome.c_str(), valore->c_str(), 1);
        else
            ::unsetenv(nome.c_str());
    }
}

void AmbienteProva::imposta(const std::string& nome, const std::optional<std::string>& valore) {
    if (!prima_.count(nome)) {
        const char* v = std::getenv(nome.c_str());
        prima_[nome] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    if (valore)
        ::setenv(nome.c_str(), valore->c_str(), 1);
    else
        ::unsetenv(nome.c_str());
}

void scrivi(const std::string& percorso, const std::string& contenuto) {
    fs::path p(percorso);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
    f << contenuto;
    if (!f) throw std::runtime_error("scrittura non riuscita: " + percorso);
}

std::string leggi(const std::string& percorso) {
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::optional<int> inUnFiglio(const std::function<bool()>& prepara, const std::function<void()>& passo) {
    constexpr int nonPosso = 77;
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (!prepara()) ::_exit(nonPosso);
        try {
            passo();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0)
        if (errno != EINTR) return std::nullopt;
    if (!WIFEXITED(stato)) return -1;
    if (WEXITSTATUS(stato) == nonPosso) return std::nullopt;
    return WEXITSTATUS(stato);
}

std::optional<int> senzaScavalcarePermessi(const std::function<void()>& passo) {
    return inUnFiglio(
        [] {
            if (::geteuid() != 0) return true;
            __user_cap_header_struct testa{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct dati[2]{};
            if (::syscall(SYS_capget, &testa, dati) != 0) return false;
            const uint32_t tolti = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
            // Out of the bounding set too, so that the programs it starts do not get it back.
            for (int c : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                if (::prctl(PR_CAPBSET_DROP, c, 0, 0, 0) != 0) return false;
            dati[0].effective &= ~tolti;
            dati[0].permitted &= ~tolti;
            return ::syscall(SYS_capset, &testa, dati) == 0;
        },
        passo);
}

bool entro(std::chrono::milliseconds limite, const std::function<bool()>& condizione) {
    const auto fine = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fine) {
        if (condizione()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condizione();
}

double secondiCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void invecchia() {
    const time_t scritto = std::time(nullptr);
    while (std::time(nullptr) < scritto + 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace velmora::prove
