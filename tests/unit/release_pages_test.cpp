#include "util/release_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "scoped_threads.h"
#include "util/grains.h"

namespace {

// The whole pages of the range read as zeros, those it cuts keep their bytes:
// the range starts and ends half a page inside, over enough pages for three
// threads.
TEST(ReleasePagesInParallel, ZeroesTheWholePagesOfTheRangeAndKeepsTheCutOnesAtOneThreadAndAtThree) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t pages = 3 * grain::kReleasedPages + 2;
  const size_t bytes = pages * page;
  for (const unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    const ScopedThreads scoped(threads);
    void* const mapped =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    unsigned char* const data = static_cast<unsigned char*>(mapped);
    std::fill(data, data + bytes, 0xab);
    ReleasePagesInParallel(data + page / 2, bytes - page);
    const auto all_are = [](const unsigned char* begin, size_t size, unsigned char value) {
      return std::all_of(begin, begin + size, [value](unsigned char b) { return b == value; });
    };
    EXPECT_TRUE(all_are(data, page, 0xab));
    EXPECT_TRUE(all_are(data + page, bytes - 2 * page, 0));
    EXPECT_TRUE(all_are(data + bytes - page, page, 0xab));
    munmap(mapped, bytes);
  }
}

// A range inside one page gives nothing back.
TEST(ReleasePagesInParallel, LeavesARangeInsideOnePage) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* const mapped =
      mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  unsigned char* const data = static_cast<unsigned char*>(mapped);
  std::fill(data, data + page, 0xab);
  ReleasePagesInParallel(data + 1, page - 2);
  EXPECT_TRUE(std::all_of(data, data + page, [](unsigned char b) { return b == 0xab; }));
  munmap(mapped, page);
}

}  // namespace
