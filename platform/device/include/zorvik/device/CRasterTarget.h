#pragma once

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"

#include <cstdint>
#include <vector>

// Told on the drawing thread, every so many lines, that lines were drawn into a bitmap: the
// place to look at the bitmap while a draw on another thread goes on (the window's growing
// picture), since nothing else touches it between two lines.
class CRasterWatcher {
public:
    virtual ~CRasterWatcher() = default;
    virtual void LinesDrawn(const CRasterBitmap& bitmap) = 0;
};

// Draws into a CRasterBitmap: lines are rasterised with the midpoint rule, the end point left
// out, clipped to the bitmap so that a line far outside costs no more than its visible part.
// The default pen sets each pixel of that rule black. A pen of another colour sets the same
// pixels to its colour; a wider pen sets, about each of them, a disc as many device pixels
// across as its width (PenDeviceWidth), so that its lines keep their width in every direction.
//
// The bitmap may stand for a band of rows of a taller device: firstRow is the device row of
// the bitmap's row 0. Device coordinates stay those of the whole device (the mapping and the
// clip box do not change), and every pixel lands where it would in a bitmap of the whole
// device, so a picture drawn band by band is the picture drawn at once, row for row.
class CRasterTarget : public CDrawTarget {
public:
    explicit CRasterTarget(CRasterBitmap& bitmap, int logPixels = 96, int firstRow = 0)
        : m_bitmap(bitmap), m_logPixels(logPixels), m_firstRow(firstRow) {}

    void DrawLine(CPoint from, CPoint to) override;
    // The whole line by the same rule, however far its ends lie (within 2^60 pixels).
    void DrawLine64(CPoint64 from, CPoint64 to) override;
    void DrawRectangle(const CRect& rect) override;
    // The bitmap's pixels, widened on every side by the reach of a wide pen's disc: a line just
    // outside whose disc reaches in must not be left out as invisible.
    bool GetDeviceBounds(CRect& bounds) const override;
    int GetLogPixelsX() const override { return m_logPixels; }
    int GetLogPixelsY() const override { return m_logPixels; }
    bool LeavesOutEndPoints() const override { return true; }
    CRasterTarget* DirectRasterTarget() override { return this; }
    void SetPen(const PenStyle& pen) override;

    CRasterBitmap& Bitmap() { return m_bitmap; }

    // True when a line of this pen whose two device ends lie in the device box spanned by a
    // and b (either order) can change no byte of the bitmap: every pixel of that box widened by
    // the pen's reach, clipped to the bitmap's rows, already holds the pen's byte. Such a line
    // sets only pixels of that widened box (the midpoint rule walks between its ends, the disc
    // adds the reach), each to the pen's byte: it stores what is there. A widened box more
    // than kMostCoveredSide pixels across either way answers false without a look: the caller
    // asks again of its parts, which are cheaper to read and likelier to be covered.
    bool Covers(CPoint64 a, CPoint64 b, const PenStyle& pen) const;
    // The same for the pen the target draws with now.
    bool Covers(CPoint64 a, CPoint64 b) const { return CoversWith(a, b, m_colour, m_reach); }
    static constexpr std::int64_t kMostCoveredSide = 32;

    // The pixels of the device box spanned by a and b, widened by reach and clipped to the
    // bitmap's rows, that do not hold the byte: none, exactly one (at `only`, in device
    // coordinates) or more (a box over kMostCoveredSide pixels across counts as more unseen).
    struct UnsetPixels {
        int count = 0;  // 0, 1 or 2 for two and more
        CPoint64 only{0, 0};
    };
    UnsetPixels Unset(CPoint64 a, CPoint64 b, std::uint8_t colour, std::int64_t reach) const;
    // The byte of the pen's colour when the bitmap has it already (FindColourIndex).
    bool InkByte(const PenStyle& pen, std::uint8_t& colour) const;
    // Device pixels a pen's disc reaches beyond its centre at this resolution; 0: one pixel.
    int ReachOf(const PenStyle& pen) const;
    // Sets the device pixel p, which lies in the bitmap's rows, to the byte; the watcher counts
    // it as a line.
    void SetInk(CPoint64 p, std::uint8_t colour);
    int FirstRow() const { return m_firstRow; }
    // From now on the watcher is told after every everyLines lines (at least 1); null: nobody.
    void SetWatcher(CRasterWatcher* watcher, int everyLines);

private:
    bool Inside(CPoint64 p) const;  // in the bitmap's own rows
    bool CoversWith(CPoint64 a, CPoint64 b, std::uint8_t colour, std::int64_t reach) const;
    void DrawInsideLine(CPoint from, CPoint to);
    // A wide pen's disc about one pixel of a line.
    void PlotDisc(int x, int y);

    // The rows of the pen's disc, dy from -m_reach: the first and last dx it covers.
    struct DiscRow {
        int first;
        int last;
    };

    CRasterBitmap& m_bitmap;
    int m_logPixels;
    int m_firstRow;  // device row of the bitmap's row 0
    CRasterWatcher* m_watcher = nullptr;
    int m_watchInterval = 1;    // lines between two calls of the watcher
    int m_linesUntilWatch = 1;  // lines left before the next call
    std::uint8_t m_colour = CRasterBitmap::kBlack;
    int m_reach = 0;  // device pixels the pen's disc reaches beyond its centre; 0: one pixel
    std::vector<DiscRow> m_disc;
};

// The width in device pixels of a pen at this resolution. Width 1 is one device pixel on every
// device, as the program's lines always were; each unit above it adds a pixel at screen
// resolution (96 per inch), so on a device of more pixels per inch it adds that many more.
int PenDeviceWidth(const PenStyle& pen, int logPixels);
