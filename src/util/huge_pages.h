#pragma once
// Large arrays on transparent huge pages where the kernel offers them: the
// scatter passes of a radix sort touch many pages at once, and 2 MiB pages
// spare them most of their TLB misses. The advice is only a hint; where the
// kernel declines it the memory is ordinary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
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

// The allocator of a container on huge pages, for an array read at random
// (a table of names), whose values it constructs as usual.
template <typename T>
struct HugePageAllocator {
  static_assert(alignof(T) <= alignof(std::max_align_t), "small arrays come from malloc");
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateOnHugePages(count * sizeof(T)));
  }
  void deallocate(T* data, size_t) noexcept { std::free(data); }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const HugePageAllocator<U>&) const noexcept {
    return false;
  }
};
