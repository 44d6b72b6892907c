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
        count = picture.ExpectedCount();
    }
    if (!count) {
        return text;
    }
    // An expected count is "about" that many, unless none can be (no rule can give one).
    const auto told = [&count](const zorvik::engine::ExactInteger& value) {
        const bool about = count->expected && value.Sign() != 0;
        return std::string(about ? "около " : "") + zorvik::GroupDigits(value.ToString(), " ");
    };
    // A count is beyond only past 10^18 (SegmentCount::kLimit).
    text += ", отрезков: " + (count->beyond ? std::string("более 10^18") : told(count->segments));
    if (count->moving) {
        text += ", ходов: " + told(count->moves);
    }
    return text;
}
