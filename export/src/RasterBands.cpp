/*
 * Renders an image in horizontal bands so that one band's bitmap is held at a time. The whole
 * picture is drawn again for each band, so the draw callback must repeat itself exactly. A false
 * from the take callback, as after a cancelled progress report, ends the loop.
 */
#include "zorvik/export/RasterBands.h"

#include <algorithm>
#include <string>

#include "zorvik/device/CDC.h"
#include "zorvik/device/CRasterBitmap.h"
#include "zorvik/device/CRasterTarget.h"

int BandRows(int width, std::size_t bandPixels) {
    if (width <= 0) {
        return 1;
    }
    const std::size_t rows = bandPixels / static_cast<std::size_t>(width);
    // A row wider than the budget still gives one row; the upper bound keeps the cast within int.
    return static_cast<int>(std::clamp<std::size_t>(rows, 1, 1 << 30));
}

bool DrawInBands(const RasterImageSize& image, int bandRows, bool bottomUp,
                 const std::function<void(CDC&)>& draw,
                 const std::function<bool(const CRasterBitmap& band, int firstRow)>& take) {
    if (image.width <= 0 || image.height <= 0) {
        return true;
    }
    bandRows = std::clamp(bandRows, 1, image.height);
    // Rounded up: 10 rows in bands of 4 give bands starting at 0, 4 and 8, the last with 2 rows.
    const int bands = (image.height + bandRows - 1) / bandRows;
    CRasterBitmap band;
    for (int i = 0; i < bands; ++i) {
        const int index = bottomUp ? bands - 1 - i : i;
        const int first = index * bandRows;
        const int rows = std::min(bandRows, image.height - first);
        if (band.Height() != rows) {
            band = CRasterBitmap(image.width, rows, image.bitsPerPixel);
        }
        CRasterTarget target(band, image.logPixels, first);
        CDC dc(&target);
        dc.Rectangle(0, 0, image.width, image.height);
        draw(dc);
        if (!take(band, first)) {
            return false;
        }
    }
    return true;
}

bool BandProgress::Written(int rows) {
    m_rowsWritten += rows;
    if (m_progress && !m_progress(static_cast<double>(m_rowsWritten) / m_height)) {
        // Never reset, so later calls return false too.
        m_cancelled = true;
    }
    return !m_cancelled;
}

void SetExportError(std::string* error, const std::string& message) {
    if (error) {
        *error = message;
    }
}
