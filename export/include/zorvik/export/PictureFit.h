#pragma once

#include <cstdint>
#include <optional>

class CDC;
class CLSystem;

// The box of every point the picture's turtle reaches, inclusive, in logical units; nothing for
// a picture that reaches no point. The turtle's fields are put back afterwards, as Draw does.
struct PictureBox {
    std::int64_t left, bottom, right, top;
};
std::optional<PictureBox> MeasurePictureBox(CLSystem& picture);

// The mapping that fits the box into an area of width by height pixels with margin pixels
// free on every side, centred, the same unit on both axes and logical y upward: the isotropic
// mode with a window extent chosen so that the box's larger side (for the area's shape) fills
// the room. A box of no extent is shown at one logical unit per pixel around its point.
void MapBoxToArea(CDC& dc, const PictureBox& box, int width, int height, int margin);

// The margin a fitted picture keeps from the area's edges: a fiftieth of its shorter side.
int FitMargin(int width, int height);
