#include "uninstaller/Artwork.h"

#include "kiv/Image.h"

#include "platform/Exceptions.h"

#include <QFile>

// The resources live in a static library: nothing would pull them into the program otherwise.
static void initUninstallerResources()
{
    Q_INIT_RESOURCE(uninstaller);
}

namespace uninstaller {

UninstallerArtwork DefaultArtwork()
{
    initUninstallerResources();
    return {QStringLiteral(":/uninstaller/side.png"),  QStringLiteral(":/uninstaller/page1.png"),
            QStringLiteral(":/uninstaller/page2.png"), QStringLiteral(":/uninstaller/page3.png"),
            QStringLiteral(":/uninstaller/page4.png"), QStringLiteral(":/uninstaller/busy.gif")};
}

// On a screen of more than the design scale, the picture drawn at twice its size where there
// is one ("name@2x.png" beside it): the control fits it into the same place, from its own
// pixels.
static QString artworkForScreen(const QWidget* image, const QString& path)
{
    if (image->devicePixelRatioF() <= 1.0)
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return path;
    const QString twice = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
    return QFile::exists(twice) ? twice : path;
}

bool LoadArtwork(kiv::CImage* image, const QString& path)
{
    try {
        image->Picture()->LoadFromFile(artworkForScreen(image, path));
    } catch (const plat::Exception&) {
        // A broken picture is no reason to refuse the uninstall: its place stays empty (a
        // failed load keeps the empty picture the control started with).
        return false;
    }
    const plat::Graphic* graphic = image->Picture()->Graphic();
    return graphic && !graphic->Empty();
}

}  // namespace uninstaller
