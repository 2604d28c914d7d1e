#pragma once
// Large arrays on transparent huge pages where the kernel offers them: the
// scatter passes of a radix sort touch many pages at once, and 2 MiB pages
// spare them most of their TLB misses. The advice is only a hint; where the
// kernel declines it the memory is ordinary.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

// Advises the whole 2 MiB pages inside [data, data + bytes) for huge pages.
// Only pages not touched yet are affected, so call it before filling them.
void AdviseHugePages(void* data, size_t bytes);

// Uninitialised memory for `bytes`, 2 MiB-aligned and advised for huge pages
// when it spans one; release it with std::free. Throws std::bad_alloc.
void* AllocateOnHugePages(size_t bytes);

// An uninitialised array of `size` trivial values on huge pages.
template <typename T>
class HugePageArray {
  static_assert(std::is_trivial<T>::value, "the values are left uninitialised");

 public:
  explicit HugePageArray(size_t size)
      : data_(static_cast<T*>(AllocateOnHugePages(size * sizeof(T)))) {}

  T* data() const { return data_.get(); }
  // Gives the memory back at once.
  void reset() { data_.reset(); }

 private:
  struct Free {
    void operator()(T* data) const { std::free(data); }
  };
  std::unique_ptr<T, Free> data_;
};
