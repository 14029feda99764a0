#include "uninstaller/Artwork.h"

#include "kiv/Image.h"

#include "platform/Exceptions.h"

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

bool LoadArtwork(kiv::CImage* image, const QString& path)
{
    try {
        image->Picture()->LoadFromFile(path);
    } catch (const plat::Exception&) {
        // A broken picture is no reason to refuse the uninstall: its place stays empty (a
        // failed load keeps the empty picture the control started with).
        return false;
    }
    const plat::Graphic* graphic = image->Picture()->Graphic();
    return graphic && !graphic->Empty();
}

}  // namespace uninstaller
