#include "zorvik/engine/PictureMapping.h"

#include "zorvik/core/Int32Math.h"
#include "zorvik/device/CDC.h"

void MapPictureToArea(CDC& dc, std::int32_t scale, std::int32_t width, std::int32_t height) {
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(scale, scale);
    // The y extent is top - bottom of the area: the negative height, so logical y grows upward.
    dc.SetViewportExt(width, zorvik::WrapSub(0, height));
    dc.SetViewportOrg(width / 2, height / 2);
}
