#include "zorvik/view/CGrowingPicture.h"

CGrowingPicture::CGrowingPicture(std::chrono::milliseconds interval)
    : m_interval(interval), m_lastCopy(std::chrono::steady_clock::now()) {}

void CGrowingPicture::LinesDrawn(const CRasterBitmap& bitmap) {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastCopy < m_interval) {
        return;
    }
    m_lastCopy = now;
    // Copied outside the lock: the bitmap is this thread's, and the window waits for nothing.
    auto copy = std::make_shared<const CRasterBitmap>(bitmap);
    const std::lock_guard lock(m_mutex);
    m_newest = std::move(copy);
}

std::shared_ptr<const CRasterBitmap> CGrowingPicture::TakeNewest() {
    const std::lock_guard lock(m_mutex);
    return std::move(m_newest);
}
