#pragma once

#include <cstdint>

// The turtle's state as a '[' saves it.
class CTurtleState {
public:
    CTurtleState() = default;
    CTurtleState(std::int32_t x, std::int32_t y, double heading)
        : m_x(x), m_y(y), m_heading(heading) {}
    CTurtleState(const CTurtleState&) = default;
    CTurtleState& operator=(const CTurtleState&) = default;
    virtual ~CTurtleState() = default;

    std::int32_t m_x = 0;    // logical units
    std::int32_t m_y = 0;    // logical units
    double m_heading = 0.0;  // degrees
};
