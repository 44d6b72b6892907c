#pragma once

#include <memory>

#include "zorvik/engine/Picture.h"
#include "zorvik/export/ImageExport.h"

class DrawContext;

// What every writer of an image needs of a picture, built in one place for the window's
// exports and zorvik-render, whatever the picture's grammar.

// How an export places the picture on its image.
enum class ExportPlacement {
    AsItStands,  // where the picture stands, mapped onto the image
    Fitted,      // the whole picture fitted to the image: a BMP, PNG or SVG is where the
                 // window's fit puts it at that size; a PDF's page maps the picture's box
};

// The picture placed for the request's image (its size, or a PDF's grid area). outcome: how
// the measure of a fit ended; edit: where a fitted picture stands (for the PNG's text); with
// nothing to fit, the picture as it stands.
struct PlacedPicture {
    DrawOutcome outcome;
    std::shared_ptr<const zorvik::engine::Picture> picture;
    zorvik::engine::PictureEdit edit;
};
PlacedPicture PlaceForExport(std::shared_ptr<const zorvik::engine::Picture> picture,
                             const ImageExportRequest& request, ExportPlacement placement,
                             int margin, DrawContext& context);

// The map-and-draw pair a writer calls: the picture's mapping onto the area the writer gives,
// then its draw into that area with bands (one draw after the other: its tables serve the next
// band), which must outlive the writing.
AreaPicture AreaPictureOf(std::shared_ptr<const zorvik::engine::Picture> picture,
                          DrawContext& bands);
