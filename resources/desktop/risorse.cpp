// Draws at build time what the desktop shows of the application: its icon at every size of
// the icon theme and its menu entry, and the guide's picture. The icon is the application's
// own drawing, so it never drifts from what its windows show.
//
//   velmora-risorse <share folder> <installed program>

#include "base/errore.h"
#include "base/file.h"
#include "kit/simbolo.h"
#include "piattaforma/accesso.h"
#include "piattaforma/installazione.h"

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace velmora;

namespace {

bool salva(const QImage& img, const std::string& percorso) {
    std::filesystem::create_directories(std::filesystem::path(percorso).parent_path());
    return img.save(QString::fromStdString(percorso), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: velmora-risorse <cartella share> <programma installato>\n");
        return 2;
    }
    // A build has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string share = argv[1];
    try {
        for (int lato : Piattaforma::latiIcone) {
            const std::string l = std::to_string(lato);
            if (!salva(iconaApplicazione(lato), share + "/icons/hicolor/" + l + "x" + l + "/apps/velmora.png")) return 1;
        }
        if (!salva(iconaApplicazione(128), share + "/velmora/guida/velmora.png")) return 1;
        std::filesystem::create_directories(share + "/applications");
        File::scriviAtomico(share + "/applications/velmora.desktop", Piattaforma::testoVoceApplicazione(argv[2]),
                            {.permessiNuovo = 0644});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-risorse: %s\n", e.what());
        return 1;
    }
    return 0;
}
