#pragma once

// Whole pictures as zorvik-render draws them into 800x600, without the file: the picture chosen,
// fitted (unless it has a view), mapped and drawn, with fresh tables each time as a process
// has them.
//
// text-full/zorvik/SHAPE/DEPTH: text systems fitted (Hilbert, the quadratic Koch island, the
// snowflake written as text). text-zoomed/zorvik/plant-1.27/DEPTH: the stochastic plant in a
// view 40 steps wide. text-full/brute-force/hilbert/DEPTH: the same fitted Hilbert curve drawn
// by the brute-force renderer (BruteForce.h); at depth 10 it also compares its pixels with the
// program's (counter same_pixels). frc-fit/zorvik/snowflake/DEPTH: the built-in picture's fit.
//
// Counters: visited (symbols reached), covered (pieces left out over pixels already ink),
// collapsed (pieces inside one pixel), sent (segments handed to the device), ink (pixels
// drawn). A draw that does not end within a minute is cancelled and reported as an error.
void RegisterFullViewBenchmarks();
