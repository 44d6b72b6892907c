#pragma once

#include <cstdint>
#include <string>

#include "zorvik/device/CDC.h"
#include "zorvik/engine/CLSystem.h"

// The pictures of the suite.
enum class Shape { Snowflake, Plant, Dragon };

std::string ShapeName(Shape shape);

// The picture at the default view: the built-in start point, heading and scale, with the
// shape's strings and angle.
CLSystem MakePicture(Shape shape, int depth);

// The same picture moved and scaled so that all of it lies in a width by height area.
CLSystem FitPicture(Shape shape, int depth, int width, int height);

// Segments of the whole picture, counted from the rules (saturated beyond 10^18).
std::uint64_t PictureSegments(Shape shape, int depth);

// A device with no clip box that only counts the segments it is sent: the engine alone.
class CountingDC : public CDC {
public:
    CPoint64 MoveTo(std::int64_t x, std::int64_t y) override;
    bool LineTo(std::int64_t x, std::int64_t y) override;
    std::uint64_t segments = 0;
};
