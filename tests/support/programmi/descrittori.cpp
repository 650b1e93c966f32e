// Describes how it was started: `descrittori <file>` writes to <file> (through a
// temporary file and a rename, so the reader sees it whole) one line
// "sessione=<0|1> nulli=<0|1> aperti=<fd,fd,...>": whether it leads its own session,
// whether its three standard streams are the null device, and every open descriptor.
#include <dirent.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::vector<int> aperti;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        const int proprio = ::dirfd(d);
        while (const dirent* e = ::readdir(d)) {
            char* fine = nullptr;
            long n = std::strtol(e->d_name, &fine, 10);
            if (fine != e->d_name && *fine == '\0' && n != proprio) aperti.push_back(static_cast<int>(n));
        }
        ::closedir(d);
    }
    struct stat nulla {};
    bool nulli = ::stat("/dev/null", &nulla) == 0;
    for (int fd = 0; fd < 3; ++fd) {
        struct stat st {};
        nulli = nulli && ::fstat(fd, &st) == 0 && st.st_rdev == nulla.st_rdev && S_ISCHR(st.st_mode);
    }
    std::string riga = std::string("sessione=") + (::getsid(0) == ::getpid() ? "1" : "0") +
                       " nulli=" + (nulli ? "1" : "0") + " aperti=";
    std::sort(aperti.begin(), aperti.end());
    for (size_t i = 0; i < aperti.size(); ++i) riga += (i ? "," : "") + std::to_string(aperti[i]);
    const std::string provvisorio = std::string(argv[1]) + ".tmp";
    FILE* f = std::fopen(provvisorio.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "%s\n", riga.c_str());
    std::fclose(f);
    return std::rename(provvisorio.c_str(), argv[1]) == 0 ? 0 : 1;
}
