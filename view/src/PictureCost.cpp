#include "zorvik/view/PictureCost.h"

#include "zorvik/core/DigitGrouping.h"

std::string DescribePictureCost(const zorvik::engine::Picture& picture,
                                const std::optional<zorvik::engine::PictureCount>& measured) {
    std::string text = "Глубина " + std::to_string(picture.Depth());
    std::optional<zorvik::engine::PictureCount> count = picture.CountAtOnce();
    if (!count) {
        count = measured;
    }
    if (!count) {
        return text;
    }
    // A count is beyond only past 10^18 (SegmentCount::kLimit).
    text += ", отрезков: " + (count->beyond ? std::string("более 10^18")
                                            : zorvik::GroupDigits(count->segments.ToString(), " "));
    if (count->moving) {
        text += ", ходов: " + zorvik::GroupDigits(count->moves.ToString(), " ");
    }
    return text;
}
