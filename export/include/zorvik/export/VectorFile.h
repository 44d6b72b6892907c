#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "zorvik/engine/DrawOutcome.h"
#include "zorvik/export/BitmapFile.h"

class CDC;

// The picture on an area of width by height device pixels, in two steps, so that a vector file
// can write what the mapping gives (its viewBox) before the first segment: the mapping onto the
// area (MapPictureToArea, or one that fits the picture's box), then the picture. The draw tells
// how it ended: an image whose draw did not complete is not written (ExportImage).
struct AreaPicture {
    std::function<void(CDC& dc, int width, int height)> map;
    std::function<DrawOutcome(CDC& dc)> draw;
};
// Progress of a vector export reports -1: how much of the draw is done is not known.

// Writes the picture as an SVG file for an area of width by height pixels: <path> elements of
// at most 4096 points each (a longer curve goes on in the next), their data broken into short
// lines, the coordinates the device pixels the raster sets for the points (whole numbers; a line
// with an end far outside is cut to the area), a viewBox of the area in pixels with the lines
// moved onto the pixels' centres, so that the file shows what the BMP of that size shows on the
// same pixels, a white background, stroke="black" a hair over one pixel wide. A pen other than
// the default starts a path with its own stroke colour and width in whole pixels, a pen of even
// width moved by another half pixel onto the pixel corners its disc is centred on. Only segments
// that can touch the area are written, and detail inside one pixel of the area's grid collapses
// (CPathSinkDC). The text streams to `write`; returns 1 when all of it was written, 0 otherwise
// ("cancelled" when progress said so).
int WriteSvg(int width, int height, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error = nullptr, const ExportProgress& progress = {});

// A PDF page: its size and margin in millimetres, and the resolution of the grid the picture
// is drawn for, in dots per inch.
struct PdfPage {
    double widthMm = 210.0;  // A4
    double heightMm = 297.0;
    double marginMm = 10.0;
    int dpi = 1200;
    // Points: the width of a line drawn with the default pen. Half a point stays dark when a
    // viewer shows the page at screen resolutions; a grid pixel of 1200 dpi would show grey.
    double lineWidthPt = 0.5;
    // The document information: the title (UTF-8; "Zorvik" when empty) and the moment of
    // creation in seconds since 1970 UTC (when absent, SOURCE_DATE_EPOCH if it is set, else the
    // time of writing).
    std::string title;
    std::optional<std::int64_t> creationTime;
};

// SOURCE_DATE_EPOCH, the convention of reproducible builds: seconds since 1970 that stand for
// the time of writing, so that one command gives one file. Nothing when it is not set; when it
// is set to anything but digits of a second before the year 10000 (a PDF date has four digits
// of the year), nothing and the reason in `error`: a value that cannot mean what was asked is
// an error, not the time of writing. WritePdf refuses such a value unless the page gives the
// moment.
std::optional<std::int64_t> SourceDateEpoch(std::string* error);

// The page sizes --page names, or nothing: "A4", "Letter" (case-insensitive), or WxHmm with two
// positive numbers ("150x100mm").
bool ParsePageSize(const std::string& text, PdfPage& page);

// The grid area of the page: the page inside its margins in pixels of page.dpi, rounded down.
// Zero on a side when the margins leave nothing.
void PdfGridArea(const PdfPage& page, int& width, int& height);

// Writes a one-page PDF of the page's size: the picture drawn on the grid area (PdfGridArea),
// centred on the page, clipped to it, as vector paths in a compressed content stream, a stroke
// every 4096 points and every change of pen, lines page.lineWidthPt wide for the default pen;
// detail inside one grid pixel collapses. An /Info dictionary names the producer, the title
// and the creation date. Streams to `write`.
int WritePdf(const PdfPage& page, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error = nullptr, const ExportProgress& progress = {});
