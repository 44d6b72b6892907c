#include "zorvik/device/CRasterBitmap.h"

#include <algorithm>
#include <limits>

namespace {

// Bytes 1 to 254: the two ends belong to black and white.
constexpr std::size_t kPaletteEntries = 254;

int Distance(RasterColour a, RasterColour b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

}  // namespace

CRasterBitmap::CRasterBitmap(int width, int height, int bitsPerPixel)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_bitsPerPixel(bitsPerPixel) {
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), kWhite);
}

void CRasterBitmap::Fill(std::uint8_t value) {
    std::fill(m_pixels.begin(), m_pixels.end(), value);
}

bool CRasterBitmap::FindColourIndex(RasterColour colour, std::uint8_t& index) const {
    constexpr RasterColour black{0, 0, 0};
    constexpr RasterColour white{0xFF, 0xFF, 0xFF};
    if (colour == black) {
        index = kBlack;
        return true;
    }
    if (colour == white) {
        index = kWhite;
        return true;
    }
    const auto found = std::find(m_palette.begin(), m_palette.end(), colour);
    if (found != m_palette.end()) {
        index = static_cast<std::uint8_t>(found - m_palette.begin() + 1);
        return true;
    }
    if (m_palette.size() < kPaletteEntries) {
        return false;  // ColourIndex would give it a new entry
    }
    std::size_t nearest = 0;
    int best = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        if (const int d = Distance(m_palette[i], colour); d < best) {
            best = d;
            nearest = i;
        }
    }
    index = static_cast<std::uint8_t>(nearest + 1);
    return true;
}

std::uint8_t CRasterBitmap::ColourIndex(RasterColour colour) {
    std::uint8_t index = 0;
    if (!FindColourIndex(colour, index)) {
        m_palette.push_back(colour);
        index = static_cast<std::uint8_t>(m_palette.size());
    }
    return index;
}

RasterColour CRasterBitmap::Colour(std::uint8_t index) const {
    if (index != kBlack && index != kWhite && index <= m_palette.size()) {
        return m_palette[index - 1];
    }
    return {index, index, index};
}
