#include "zorvik/export/ExportPicture.h"

#include "zorvik/device/CDC.h"
#include "zorvik/engine/DrawContext.h"

using zorvik::engine::PictureArea;

PlacedPicture PlaceForExport(std::shared_ptr<const zorvik::engine::Picture> picture,
                             const ImageExportRequest& request, ExportPlacement placement,
                             int margin, DrawContext& context) {
    PlacedPicture placed;
    placed.picture = picture;
    if (placement == ExportPlacement::AsItStands) {
        return placed;
    }
    // A PDF's area is its page: the picture's box is fitted to the page's grid, whatever size
    // the grid has, and the picture does not move.
    const zorvik::engine::PictureFitResult fit =
        request.format == ImageFormat::Pdf
            ? picture->FitMapping(margin, context)
            : picture->Fit(PictureArea{request.width, request.height}, margin, context);
    placed.outcome = fit.outcome;
    // A picture with nothing to fit stays as it stands.
    if (fit.fitted && !fit.nothing) {
        placed.picture = fit.fitted;
        placed.edit = fit.edit;
    }
    return placed;
}

AreaPicture AreaPictureOf(std::shared_ptr<const zorvik::engine::Picture> picture,
                          DrawContext& bands) {
    // The writer maps before it draws; the draw needs the area it was mapped onto.
    auto area = std::make_shared<PictureArea>();
    AreaPicture pair;
    pair.map = [picture, area](CDC& dc, int width, int height) {
        *area = PictureArea{width, height};
        picture->Map(dc, *area);
    };
    pair.draw = [picture, area, &bands](CDC& dc) { return picture->Draw(dc, *area, bands); };
    return pair;
}
