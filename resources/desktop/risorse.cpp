// Draws at build time what the desktop shows of the application: its icon at every size of
// the icon theme and its menu entry, and the guide's picture. The icon is the symbol's own
// drawing, white on a rounded square of the accent colour, so it never drifts from the
// symbol the application draws.
//
//   velmora-risorse <share folder> <installed program>

#include "base/errore.h"
#include "base/file.h"
#include "pannello/simbolo.h"
#include "pannello/stile.h"
#include "piattaforma/accesso.h"
#include "piattaforma/installazione.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace velmora;

namespace {

QImage icona(int lato) {
    QImage img(lato, lato, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The square leaves a small margin, as the theme's other icons do.
    const double margine = lato * 0.06;
    const QRectF quadrato(margine, margine, lato - 2 * margine, lato - 2 * margine);
    p.setPen(Qt::NoPen);
    p.setBrush(Stile::colore().per(Stile::paletta(false)));
    p.drawRoundedRect(quadrato, quadrato.width() * 0.22, quadrato.width() * 0.22);
    // The symbol's ink lies a little above its square's middle: lowered to sit centred.
    const int s = static_cast<int>(std::lround(quadrato.width() * 0.78));
    const QImage simbolo = simboloVelmora(std::max(s, 1), Qt::white);
    const QPointF angolo(quadrato.center().x() - s / 2.0, quadrato.center().y() - s / 2.0 + s * 0.045);
    p.drawImage(angolo, simbolo);
    return img;
}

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
            if (!salva(icona(lato), share + "/icons/hicolor/" + l + "x" + l + "/apps/velmora.png")) return 1;
        }
        if (!salva(icona(128), share + "/velmora/guida/velmora.png")) return 1;
        std::filesystem::create_directories(share + "/applications");
        File::scriviAtomico(share + "/applications/velmora.desktop", Piattaforma::testoVoceApplicazione(argv[2]),
                            {.permessiNuovo = 0644});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-risorse: %s\n", e.what());
        return 1;
    }
    return 0;
}
