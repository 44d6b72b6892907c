// Writes the program's two icons as PNG files for the desktop, from the same pixel data the
// program shows: zorvik-OUT/zorvik.png and application-x-zorvik.png in each size.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "zorvik/framework/ResourceImages.h"
#include "zorvik/framework/Resources.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"

namespace {

bool WriteIcon(UINT id, const QString& name, const QString& outputDir) {
    const IconResource* icon = AfxFindIcon(id);
    if (!icon) {
        return false;
    }
    for (const PixelImage& image : icon->images) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outputDir).arg(image.width);
        const QString mimeDir =
            QStringLiteral("%1/%2x%2/mimetypes").arg(outputDir).arg(image.width);
        const QString& target = id == IDR_MAINFRAME ? dir : mimeDir;
        if (!QDir().mkpath(target) || !MakeImage(image).save(target + '/' + name + ".png")) {
            std::fprintf(stderr, "cannot write %s in %s\n", qPrintable(name), qPrintable(target));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorvik-write-icons OUTPUT_DIR\n");
        return 2;
    }
    RegisterZorvikResources();
    const QString outputDir = QString::fromLocal8Bit(argv[1]);
    const bool ok = WriteIcon(IDR_MAINFRAME, QStringLiteral("zorvik"), outputDir) &&
                    WriteIcon(IDR_ZORVIKTYPE, QStringLiteral("application-x-zorvik"), outputDir);
    return ok ? 0 : 1;
}
