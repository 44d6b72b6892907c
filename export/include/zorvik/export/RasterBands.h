#pragma once

#include <cstddef>
#include <functional>
#include <utility>

class CDC;
class CRasterBitmap;

// The export's off-screen drawing done band by band, so that an image of any size needs the
// memory of one band only. Each band is a bitmap of some rows of the whole image, behind a
// raster device that keeps the whole image's device coordinates (CRasterTarget's first row):
// the ground and its frame are Rectangle(0, 0, width, height) in device units as for the whole
// image, the picture is drawn with the whole image's mapping, and the band's clip box lets the
// engine skip what lies outside the band. A band's rows are therefore exactly those rows of
// the image drawn at once (DrawOffScreen).
struct RasterImageSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
    int bitsPerPixel = 32;
    int logPixels = 96;
};

// Pixels (bytes) a band holds at most: far below any memory limit that matters, and large
// enough that the redraw per band costs little beside the pixels themselves.
inline constexpr std::size_t kBandPixels = std::size_t{8} << 20;

// Rows of one band for an image of this width: at least 1.
int BandRows(int width, std::size_t bandPixels = kBandPixels);

// Draws the image band by band, each of bandRows rows (the last one may be shorter), bottom
// band first when bottomUp. draw gets the band's device context, unmapped as a new one is;
// take gets each band with the image row of its row 0, and stops the work by returning false.
// Returns whether every band was taken.
bool DrawInBands(const RasterImageSize& image, int bandRows, bool bottomUp,
                 const std::function<void(CDC&)>& draw,
                 const std::function<bool(const CRasterBitmap& band, int firstRow)>& take);

// The progress of a file written band by band: after each band, the share of the image's rows
// written so far; it remembers whether the progress (which may be empty) asked to stop.
class BandProgress {
public:
    BandProgress(std::function<bool(double done)> progress, int height)
        : m_progress(std::move(progress)), m_height(height) {}

    // Counts a band's rows as written; false when the progress asks to stop.
    bool Written(int rows);
    bool Cancelled() const { return m_cancelled; }

private:
    std::function<bool(double done)> m_progress;
    int m_height;
    int m_rowsWritten = 0;
    bool m_cancelled = false;
};
