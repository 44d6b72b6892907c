// Writes the program's icons for the desktop's hicolor theme, from the same pixel data the
// program shows: OUTPUT_DIR/SIZExSIZE/apps/zorvik.png and .../mimetypes/application-x-zorvik.png
// (the document's icon, also under the names of the two text types, .lsys and .l collections)
// at every size a desktop asks for, and OUTPUT_DIR/scalable/.../*.svg. Each file is written
// whole beside its target and renamed over it (QSaveFile).
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>

#include "zorvik/framework/ResourceImages.h"
#include "zorvik/framework/Resources.h"
#include "zorvik/resources/ZorvikResources.h"
#include "zorvik/resources/resource.h"

namespace {

// The sizes of the hicolor theme that desktops look for in menus, docks and file managers.
constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// The icon at one size. The pixels are drawing, not photographs: from the largest image whose
// size divides the wanted one, each pixel becomes a square block (48 is 16 three times over),
// so the edges stay as sharp as the program shows them; any other size is scaled smoothly.
QImage ImageAt(const IconResource& icon, int size) {
    const PixelImage* best = nullptr;
    for (const PixelImage& image : icon.images) {
        if (image.width > 0 && size % image.width == 0 && (!best || image.width > best->width)) {
            best = &image;
        }
    }
    if (best) {
        return MakeImage(*best).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const PixelImage* largest = &icon.images.front();
    for (const PixelImage& image : icon.images) {
        if (image.width > largest->width) {
            largest = &image;
        }
    }
    return MakeImage(*largest).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The largest image as an SVG drawing: one rectangle for each run of pixels of one colour in a
// row, on a grid of the image's pixels, drawn with crisp edges at any size.
QByteArray SvgOf(const IconResource& icon) {
    const PixelImage* largest = &icon.images.front();
    for (const PixelImage& image : icon.images) {
        if (image.width > largest->width) {
            largest = &image;
        }
    }
    const QImage image = MakeImage(*largest);
    QByteArray svg;
    svg += QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
               "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(image.width())
               .arg(image.height())
               .toUtf8();
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            const QRgb colour = image.pixel(x, y);
            int end = x + 1;
            while (end < image.width() && image.pixel(end, y) == colour) {
                ++end;
            }
            if (qAlpha(colour) != 0) {
                svg += QStringLiteral(
                           "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                           "fill=\"#%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                           .toUtf8();
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

bool Fail(const QString& name, const QString& folder) {
    std::fprintf(stderr, "zorvik-write-icons: cannot write %s in %s\n", qPrintable(name),
                 qPrintable(folder));
    return false;
}

bool WriteIcon(UINT id, const QString& name, const QString& context, const QString& outputDir) {
    const IconResource* icon = AfxFindIcon(id);
    if (!icon || icon->images.empty()) {
        return false;
    }
    for (int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/%3").arg(outputDir).arg(size).arg(context);
        QSaveFile png(folder + '/' + name + ".png");
        if (!QDir().mkpath(folder) || !png.open(QIODevice::WriteOnly) ||
            !ImageAt(*icon, size).save(&png, "PNG") || !png.commit()) {
            return Fail(name + ".png", folder);
        }
    }
    const QString folder = QStringLiteral("%1/scalable/%2").arg(outputDir, context);
    QSaveFile svg(folder + '/' + name + ".svg");
    if (!QDir().mkpath(folder) || !svg.open(QIODevice::WriteOnly) || svg.write(SvgOf(*icon)) < 0 ||
        !svg.commit()) {
        return Fail(name + ".svg", folder);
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
    const bool ok =
        WriteIcon(IDR_MAINFRAME, QStringLiteral("zorvik"), QStringLiteral("apps"), outputDir) &&
        WriteIcon(IDR_ZORVIKTYPE, QStringLiteral("application-x-zorvik"),
                  QStringLiteral("mimetypes"), outputDir) &&
        WriteIcon(IDR_ZORVIKTYPE, QStringLiteral("text-x-zorvik-lsys"), QStringLiteral("mimetypes"),
                  outputDir) &&
        WriteIcon(IDR_ZORVIKTYPE, QStringLiteral("text-x-zorvik-collection"),
                  QStringLiteral("mimetypes"), outputDir);
    return ok ? 0 : 1;
}
