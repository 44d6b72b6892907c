#pragma once

// The 128-bit integers of exact arithmetic on 64-bit coordinates: the mapping and the line
// rasteriser (products of two 32-bit coordinates, doubled) and the skipping draw's boxes and
// offsets (sums of 64-bit positions and offsets) need the bits a 64-bit integer lacks.
namespace zorvik {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;

}  // namespace zorvik
