#pragma once

#include <cstdint>

class CLSystem;
class DrawContext;

namespace zorvik::engine {

// Where the fit would centre the picture, and the area it is fitted to.
struct ViewAim {
    long double x0 = 0;  // the start point that centres the picture's box, beyond 32 bits maybe
    long double y0 = 0;
    std::int32_t scale = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int margin = 0;
};

// A picture too large for the 32-bit fields cannot be centred: its start point is clamped to
// the fields' range, and the window there may show none of it (the snowflake fitted at depth
// 17 leaves only the frame). This finds the start point within the range, nearest to the aim
// (the distance in logical units), from which the window's room (the area less the margin)
// shows ink. The picture at the start point it stands at is drawn once over the whole area
// its start point can bring into the room; each inked pixel names the start points that bring
// it in, and the nearest of them is kept. Moving the start point changes a picture beyond the
// square a little (a step's end is truncated), so the choice is drawn again where it lands and
// the search repeats from there until the room shows ink. False when the draw was cancelled;
// the picture's start point is then unchanged. A picture none of which the range can bring
// into the room keeps its start point.
bool MoveToNearestInk(CLSystem& picture, const ViewAim& aim, DrawContext& context);

// Whether the window's room shows ink of the picture as it stands; false too when cancelled.
bool RoomShowsInk(const CLSystem& picture, const ViewAim& aim, DrawContext& context);

}  // namespace zorvik::engine
