#pragma once

#include <functional>
#include <string>

#include "zorvik/export/BitmapFile.h"

class CDC;

// The picture on an area of width by height device pixels, in two steps, so that a vector file
// can write what the mapping gives (its viewBox) before the first segment: the mapping onto the
// area (MapPictureToArea, or one that fits the picture's box), then the picture.
struct AreaPicture {
    std::function<void(CDC& dc, int width, int height)> map;
    std::function<void(CDC& dc)> draw;
};
// Progress of a vector export reports -1: how much of the draw is done is not known.

// Writes the picture as an SVG file for an area of width by height pixels: one <path> element
// per run of polylines, integer coordinates in logical units (y turned over, as SVG's y grows
// downward), a viewBox that is the area's logical rectangle, so that the file shows what the
// BMP of that size shows, a white background, stroke="black" one pixel of the area wide, with
// vector-effect="non-scaling-stroke" (1px at any zoom where the renderer knows it). Only segments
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
};

// The page sizes --page names, or nothing: "A4", "Letter" (case-insensitive), or WxHmm with two
// positive numbers ("150x100mm").
bool ParsePageSize(const std::string& text, PdfPage& page);

// The grid area of the page: the page inside its margins in pixels of page.dpi, rounded down.
// Zero on a side when the margins leave nothing.
void PdfGridArea(const PdfPage& page, int& width, int& height);

// Writes a one-page PDF of the page's size: the picture drawn on the grid area (PdfGridArea),
// centred on the page, clipped to it, as vector paths in a compressed content stream with lines
// one grid pixel wide; detail inside one grid pixel collapses. Streams to `write`.
int WritePdf(const PdfPage& page, const AreaPicture& picture, const BitmapWriteFunction& write,
             std::string* error = nullptr, const ExportProgress& progress = {});
