#pragma once
// Sorting 32-bit keys with least-significant-digit radix passes. A digit has
// at most 11 bits, so that a pass scatters into at most 2048 places at once,
// which stay in cache even where the last-level cache is small; a pass is
// stable, so the passes from the lowest digit up leave the keys sorted.
#include <cstdint>

// Sorts the n keys ascending; every key is below 2^key_bits (at most 32).
// The passes alternate between keys and scratch (room for n keys); returns
// the one that holds the sorted keys. Called outside a parallel region, the
// passes run on all threads with a histogram per thread; inside one, on the
// calling thread. The result is the same either way.
uint32_t* RadixSort(uint32_t* keys, uint32_t* scratch, uint64_t n, unsigned key_bits);
