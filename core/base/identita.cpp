#include "base/identita.h"

#include "piattaforma/piattaforma.h"

#include <ctime>

namespace velmora::Base {

namespace {

int64_t ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

} // namespace

Identita Identita::di(const struct stat& st) {
    return {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            ns(Piattaforma::modificato(st)), ns(Piattaforma::cambiato(st))};
}

bool Identita::anteriore(int64_t istante) const {
    return modificato <= istante - margineIdentita && cambiato <= istante - margineIdentita;
}

int64_t istanteNs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return ns(t);
}

} // namespace velmora::Base
