#pragma once

// The rows of reading text documents: a `.lsys` file of N systems and a `.l` collection of N
// entries, N = 10,000 and 40,000. Each row reports the time per system ("per-system"); a reading
// that is linear in the systems gives the same figure at both sizes (a ratio near 1 between the
// rows), where comparing every name with every earlier one gave a ratio near 4.
void RegisterTextReadingBenchmarks();
