#pragma once
// Sorting the 32-bit keys of the graph building: the radix sort by key
// (util/radix_sort_by_key.h) with the keys their own keys, and a comparison
// sort for the few keys that do not pay for clearing histograms.
#include <cstdint>

// Sorts the n keys ascending; every key is below 2^key_bits (at most 32).
// The passes alternate between keys and scratch (room for n keys); returns
// the one that holds the sorted keys. Called outside a parallel region, the
// passes run on all threads with a histogram per thread; inside one, on the
// calling thread. The result is the same either way.
uint32_t* RadixSort(uint32_t* keys, uint32_t* scratch, uint64_t n, unsigned key_bits);
