#include "zorvik/view/PictureCost.h"

#include "zorvik/core/DigitGrouping.h"
#include "zorvik/engine/CLSystem.h"
#include "zorvik/engine/SegmentCount.h"

std::string DescribePictureCost(const CLSystem& picture) {
    const SegmentCount count = CountSegments(picture);
    const std::string segments =
        count.saturated ? "более 10^18" : zorvik::GroupDigits(std::to_string(count.value), " ");
    return "Глубина " + std::to_string(picture.m_depth) + ", отрезков: " + segments;
}
