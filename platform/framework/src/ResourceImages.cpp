/*
 * Builds Qt images, icons and cursors from registered resources drawn as rows of letters, one
 * letter for a pixel. Icons take their colours from PaletteColour, while cursors reduce the
 * letters to a bitmap and a mask. An unknown id yields a null icon or the standard arrow, so
 * callers always get a usable object type.
 */
#include "zorvik/framework/ResourceImages.h"

#include <QBitmap>
#include <QPixmap>

QImage MakeImage(const PixelImage& image) {
    QImage result(image.width, image.height, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    // Missing rows and rows that end early leave the transparent fill showing, so a drawing may
    // omit its empty right and bottom parts.
    for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
        const char* row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width && row[x] != '\0'; ++x) {
            result.setPixel(x, y, PaletteColour(row[x]));
        }
    }
    return result;
}

QIcon AfxLoadIcon(UINT id) {
    QIcon icon;
    if (const IconResource* resource = AfxFindIcon(id)) {
        // Images of several sizes go into one icon, which lets QIcon choose the one that suits the
        // size asked for.
        for (const PixelImage& image : resource->images) {
            icon.addPixmap(QPixmap::fromImage(MakeImage(image)));
        }
    }
    return icon;
}

// A monochrome cursor with its mask: a pixel is black where the bitmap and the mask are set,
// white where only the mask is, transparent elsewhere.
QCursor AfxLoadCursor(UINT id) {
    const CursorResource* resource = AfxFindCursor(id);
    if (!resource) {
        return AfxStandardArrow();
    }
    const PixelImage& image = resource->image;
    QImage bits(image.width, image.height, QImage::Format_MonoLSB);
    QImage mask(image.width, image.height, QImage::Format_MonoLSB);
    // Index 1 is the set bit, which QBitmap takes as colour1.
    const QList<QRgb> table{0xFFFFFFFF, 0xFF000000};
    bits.setColorTable(table);
    mask.setColorTable(table);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < image.height; ++y) {
        const char* row = image.rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < image.width && row[x] != '\0'; ++x) {
            // Letters other than 'K' and 'W' clear both bits: "K.W" becomes bitmap 1,0,0 and mask
            // 1,0,1, that is black, transparent, white.
            bool black = row[x] == 'K';
            bool opaque = black || row[x] == 'W';
            bits.setPixel(x, y, black ? 1 : 0);
            mask.setPixel(x, y, opaque ? 1 : 0);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), resource->hotspotX,
                   resource->hotspotY);
}

QCursor AfxStandardArrow() {
    return QCursor(Qt::ArrowCursor);
}
