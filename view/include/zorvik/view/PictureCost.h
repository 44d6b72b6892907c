#pragma once

#include <optional>
#include <string>

#include "zorvik/engine/Picture.h"

// The status bar's words for what a draw of the picture costs, whatever its grammar: its depth
// and its counts, "Глубина 10, отрезков: 3 145 728" (a count beyond 10^18 reads "более 10^18"),
// with ", ходов: 12" for a grammar that moves without drawing. The counts are those the
// picture tells at once or, when they take a measure, measured (the last draw's); before a
// measure, a stochastic system's expected counts, "отрезков: около 657"; else only the depth.
std::string DescribePictureCost(const zorvik::engine::Picture& picture,
                                const std::optional<zorvik::engine::PictureCount>& measured);
