#pragma once

#include <cstdint>

// What one draw may keep in memory at most, its frames and tables together, whatever the
// picture. A draw whose picture would need more stops, and its statistics say so
// (DrawStatistics::memoryExceeded); so does one whose allocation fails. The exact integers
// bound their size by it too, so it stands below everything that counts.
inline constexpr std::uint64_t kDrawMemoryBound = std::uint64_t{320} << 20;
