#pragma once

// The rows of the text systems: a view 40 steps wide into the quadratic Koch island, drawn by
// the engine at depth 4 and at depth 12 and by the plain expander of the test support (the
// whole word rewritten and every segment drawn) at depths 4 and 5.
void RegisterTextSystemBenchmarks();
