#pragma once

#include <cstdint>

namespace zorvik::engine {

// Units of work (symbols read, operations replayed, rule bytes composed) between two looks of a
// draw at the cancel flag and its progress: a few microseconds, so a cancelled draw stops within
// milliseconds at any depth while the look itself costs nothing measurable.
inline constexpr std::uint64_t kCheckInterval = 4096;

}  // namespace zorvik::engine
