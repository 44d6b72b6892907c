#include "zorvik/device/CRasterBitmap.h"

#include <algorithm>

CRasterBitmap::CRasterBitmap(int width, int height, int bitsPerPixel)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bitsPerPixel(bitsPerPixel) {
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), kWhite);
}

void CRasterBitmap::Fill(std::uint8_t value) {
    std::fill(m_pixels.begin(), m_pixels.end(), value);
}
