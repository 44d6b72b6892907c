#include "zorvik/export/OffScreenPicture.h"

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/PictureMapping.h"

CRasterBitmap DrawOffScreen(int width, int height, int bitsPerPixel,
                            const std::function<void(CDC&)>& draw, int logPixels) {
    CRasterBitmap bitmap(width, height, bitsPerPixel);
    CRasterTarget target(bitmap, logPixels);
    CDC dc(&target);
    // A new device context maps one logical unit to one pixel, so this is in device units. The
    // white brush fills the inside and the default pen draws the frame on the outermost rows
    // and columns.
    dc.Rectangle(0, 0, width, height);
    draw(dc);
    return bitmap;
}

void DrawPictureInArea(CLSystem& picture, CDC& dc, int width, int height) {
    MapPictureToArea(dc, picture.m_scale, width, height);
    picture.Draw(dc);
}

CRasterBitmap RenderPictureBitmap(CLSystem& picture, int width, int height, int bitsPerPixel) {
    return DrawOffScreen(width, height, bitsPerPixel, [&picture, width, height](CDC& dc) {
        DrawPictureInArea(picture, dc, width, height);
    });
}
