#pragma once

// The text snowflake (F++F++F, F -> F-F++F-F, 60 degrees) fitted to an 800x600 raster at depths
// 10 to 100: with the window's pixels saturated long before, the cost should grow at most
// linearly with depth. Cold rows draw with fresh tables (an export), warm ones with the tables
// of the draw before (the window's redraws).
void RegisterTextDeepBenchmarks();
