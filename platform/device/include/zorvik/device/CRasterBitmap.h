#pragma once

#include <cstdint>
#include <vector>

// An off-screen bitmap of the program's two colours. Every pixel is kept as one byte, 0 for
// black and 0xFF for white, whatever the bitmap's nominal bits per pixel: the program draws
// nothing but black lines on white, so the pixel format only matters when the bitmap is read
// out (the screen, the BMP export), which converts from this form.
class CRasterBitmap {
public:
    static constexpr std::uint8_t kBlack = 0x00;
    static constexpr std::uint8_t kWhite = 0xFF;

    CRasterBitmap() = default;
    // bitsPerPixel is the format of the surface it stands for: 1, 4, 8, 16, 24 or 32.
    CRasterBitmap(int width, int height, int bitsPerPixel = 32);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    int Planes() const { return 1; }
    bool IsNull() const { return m_width <= 0 || m_height <= 0; }

    void Fill(std::uint8_t value);
    std::uint8_t Pixel(int x, int y) const { return m_pixels[Index(x, y)]; }
    bool IsBlack(int x, int y) const { return Pixel(x, y) == kBlack; }
    void SetPixel(int x, int y, std::uint8_t value) { m_pixels[Index(x, y)] = value; }
    const std::uint8_t* Row(int y) const { return m_pixels.data() + Index(0, y); }
    std::uint8_t* Row(int y) { return m_pixels.data() + Index(0, y); }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 32;
    std::vector<std::uint8_t> m_pixels;
};
