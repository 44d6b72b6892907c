#include "zorvik/view/DrawSnapshot.h"

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"
#include "zorvik/engine/DrawContext.h"
#include "zorvik/engine/PictureMapping.h"
#include "zorvik/view/CGrowingPicture.h"

bool DrawSnapshot::SameAs(const DrawSnapshot& other) const {
    // The fields compare by their bits (PictureFields' own operator).
    return picture.Fields() == other.picture.Fields() && width == other.width &&
           height == other.height && bitsPerPixel == other.bitsPerPixel &&
           logPixels == other.logPixels && ground == other.ground;
}

bool RenderSnapshot(const DrawSnapshot& snapshot, CRasterBitmap& bitmap, DrawContext& context,
                    CRasterWatcher* watcher) {
    // A new bitmap is white.
    bitmap = CRasterBitmap(snapshot.width, snapshot.height, snapshot.bitsPerPixel);
    CRasterTarget target(bitmap, snapshot.logPixels);
    target.SetWatcher(watcher, CGrowingPicture::kLinesPerLook);
    CDC dc(&target);
    if (snapshot.ground == DrawSnapshot::Ground::Framed) {
        // A new device context maps one logical unit to one pixel: this is in device units.
        dc.Rectangle(0, 0, snapshot.width, snapshot.height);
    }
    CLSystem picture = snapshot.picture;
    MapPictureToArea(dc, picture.m_scale, snapshot.width, snapshot.height);
    return picture.Draw(dc, context);
}
