#pragma once

#include <cstdint>
#include <vector>

// A colour of the bitmap's palette, eight bits a channel.
struct RasterColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const RasterColour&, const RasterColour&) = default;
};

// An off-screen bitmap. Every pixel is kept as one byte, an index into the bitmap's palette:
// 0 is black and 0xFF white, whatever the bitmap's nominal bits per pixel, and the bytes in
// between name the other colours the pens drew with, in the order they came. A picture drawn
// with the default pen holds nothing but 0 and 0xFF, so the pixel format only matters when the
// bitmap is read out (the screen, the BMP and PNG export), which converts from this form.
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
    bool IsNull() const { return m_width <= 0 || m_height <= 0; }

    void Fill(std::uint8_t value);
    std::uint8_t Pixel(int x, int y) const { return m_pixels[Index(x, y)]; }
    bool IsBlack(int x, int y) const { return Pixel(x, y) == kBlack; }
    void SetPixel(int x, int y, std::uint8_t value) { m_pixels[Index(x, y)] = value; }
    const std::uint8_t* Row(int y) const { return m_pixels.data() + Index(0, y); }
    std::uint8_t* Row(int y) { return m_pixels.data() + Index(0, y); }

    // The byte that stands for a colour: black and white their own, any other the palette
    // entry it was given first. Past the 254 entries there are, the nearest one already
    // given (a picture's colours are far fewer: the text dialects have sixteen).
    std::uint8_t ColourIndex(RasterColour colour);
    // The byte ColourIndex gives the colour, when it would give it without adding an entry to
    // the palette; false for a colour not given yet (its byte is not yet the colour's).
    bool FindColourIndex(RasterColour colour, std::uint8_t& index) const;
    // The colour of a byte; a byte no colour was given stands for the grey of its value.
    RasterColour Colour(std::uint8_t index) const;
    RasterColour PixelColour(int x, int y) const { return Colour(Pixel(x, y)); }
    // True when a pen of a colour other than black or white was used on the bitmap: its
    // pixels may then hold more than black and white.
    bool HasColours() const { return !m_palette.empty(); }
    // Takes the other bitmap's palette, so that its bytes copied here mean the same colours.
    void TakeColours(const CRasterBitmap& other) { m_palette = other.m_palette; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 32;
    std::vector<std::uint8_t> m_pixels;
    std::vector<RasterColour> m_palette;  // entry i is the colour of byte i + 1
};
