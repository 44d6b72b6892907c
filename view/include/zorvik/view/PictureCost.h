#pragma once

#include <string>

class CLSystem;

// The status bar's words for what a draw of the picture costs: its depth and its number of
// segments, counted from the rules, e.g. "Глубина 10, отрезков: 3 145 728"; a count beyond
// 10^18 reads "более 10^18".
std::string DescribePictureCost(const CLSystem& picture);
