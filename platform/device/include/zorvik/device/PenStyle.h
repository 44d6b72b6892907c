#pragma once

#include <cstdint>

// The pen a device context draws with. A picture without colour or width commands draws with
// the default pen: black, one pixel wide, exactly as before the pen existed.
struct PenStyle {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // In pixels at screen resolution (96 per inch); a target of higher resolution (the printer,
    // a PDF's grid) scales it by its own pixels per inch. Never below 1.
    std::int32_t width = 1;

    bool IsDefault() const { return red == 0 && green == 0 && blue == 0 && width == 1; }
    friend bool operator==(const PenStyle&, const PenStyle&) = default;
};
