// What the desktop shows of the application. At build time it draws the icon at every size
// of the icon theme, and the guide's picture: the application's own drawing, so it never
// drifts from what its windows show. At install time it writes the menu entry, which names
// the program where it is installed.
//
//   velmora-risorse <share folder>
//   velmora-risorse --voce <entry file> <installed program>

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
    if (argc == 4 && std::string(argv[1]) == "--voce") {
        try {
            const std::filesystem::path voce = argv[2];
            std::filesystem::create_directories(voce.parent_path());
            File::scriviAtomico(voce.string(), Piattaforma::testoVoceApplicazione(argv[3]), {.permessiNuovo = 0644});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora-risorse: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "uso: velmora-risorse <cartella share>\n"
                             "     velmora-risorse --voce <file della voce> <programma installato>\n");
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-risorse: %s\n", e.what());
        return 1;
    }
    return 0;
}
