#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

// What one draw may keep in memory at most, its frames and tables together, whatever the
// picture. A draw whose picture would need more stops, and its statistics say so
// (DrawStatistics::memoryExceeded); so does one whose allocation fails.
inline constexpr std::uint64_t kDrawMemoryBound = std::uint64_t{320} << 20;

// The most bits an exact integer of the engine may have (the text turtle's ExactInteger and the
// .frc turtle's GMP positions, effects and counts): 128 KiB of limbs. GMP ends the program when
// one of its allocations fails, and the window's reserve (MemoryReserve.h) must serve any one
// of them with room to spare, so no number may come near it. No picture's does: every number
// is a sum of fewer than 2^64 steps, each of at most 2^1025 units, and of pieces, each at most
// 2^64 times its children a level below (no rule has 2^64 symbols); the text depth limit and
// the .frc's deepest piece applied whole bound those levels, and static_asserts there keep
// them below this. ExactInteger checks it wherever a number grows all the same.
inline constexpr std::size_t kMaxExactBits = std::size_t{1} << 20;

// Thrown before GMP is asked to make a number past kMaxExactBits (or a test's lower limit,
// MemoryReserve.h): the draw stops as at its memory bound.
struct ExactBoundPassed : std::bad_alloc {
    const char* what() const noexcept override { return "an exact integer past its bound"; }
};
