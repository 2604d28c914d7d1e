#include "util/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void AdviseHugePages(void* data, size_t bytes) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
  const uintptr_t last = (begin + bytes) / kHugePage * kHugePage;
  // A hint: a kernel without transparent huge pages refuses it, which changes nothing.
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateOnHugePages(size_t bytes) {
  // Below one huge page the advice could not apply.
  if (bytes < kHugePage) {
    void* data = std::malloc(bytes == 0 ? 1 : bytes);
    if (data == nullptr) throw std::bad_alloc();
    return data;
  }
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
  // aligned_alloc wants a multiple of the alignment.
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* data = std::aligned_alloc(kHugePage, rounded);
  if (data == nullptr) throw std::bad_alloc();
  AdviseHugePages(data, rounded);
  return data;
}
