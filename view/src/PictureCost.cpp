/*
 * Describes in one line how deep a picture is and how many segments it takes to draw.
 */
#include "zorvik/view/PictureCost.h"

#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/SegmentCount.h"

std::string GroupDigits(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: 1234567 becomes "1 234
        // 567", with none in front.
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            grouped += ' ';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string DescribePictureCost(const CLSystem& picture) {
    const SegmentCount count = CountSegments(picture);
    const std::string segments = count.saturated ? "более 10^18" : GroupDigits(count.value);
    return "Глубина " + std::to_string(picture.m_depth) + ", отрезков: " + segments;
}
