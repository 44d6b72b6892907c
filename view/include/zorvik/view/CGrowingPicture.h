#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "zorvik/device/CRasterTarget.h"

// What a draw has drawn so far, handed from its worker to the window. The worker, between two
// lines, copies its bitmap at most once an interval and puts the copy here under a lock; the
// window takes the newest copy under the same lock. Neither reads what the other writes: the
// worker's bitmap stays the worker's, and a copy, once taken, is the window's alone.
class CGrowingPicture : public CRasterWatcher {
public:
    // The lines between two looks at the clock: few enough that even window-wide lines come
    // back within milliseconds, many enough that the clock costs nothing beside them.
    static constexpr int kLinesPerLook = 4096;

    // The first copy is made once interval has passed from now.
    explicit CGrowingPicture(std::chrono::milliseconds interval);

    // The worker's thread, from the raster target.
    void LinesDrawn(const CRasterBitmap& bitmap) override;

    // Any thread: the newest copy not taken yet, or null.
    std::shared_ptr<const CRasterBitmap> TakeNewest();

private:
    const std::chrono::milliseconds m_interval;
    std::chrono::steady_clock::time_point m_lastCopy;  // the worker's alone once it runs
    std::mutex m_mutex;
    std::shared_ptr<const CRasterBitmap> m_newest;  // guarded by m_mutex
};
