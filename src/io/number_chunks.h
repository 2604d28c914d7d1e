#pragma once
// The number scanning of the parallel text readers, by nextInt()'s rule: every
// byte that is not a digit separates numbers, digits accumulate modulo 2^64,
// and numbers group into records of `width` by their position in the input.
// A mapped input is split into chunks at separators, so that no number crosses
// a chunk boundary; counting the numbers of every chunk gives the position of
// each chunk's first number, hence where its first record starts. Input that
// comes in blocks (a pipe, gzip) is scanned by a scanner that keeps the number
// and the record in progress from one block to the next.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

inline bool IsDigit(unsigned char byte) { return static_cast<unsigned>(byte - '0') < 10; }

// The chunk boundaries of bytes[0, size): 0, then one step(left) bytes after
// the last (`left`: the bytes after it), each moved forward to the end of the
// digit run it falls in, then size. passed(begin, end) is told of each
// stretch between bounds once the search has moved past it (a mapped input
// releases its pages there: looking at a byte may map a whole large folio
// around it).
template <typename Step, typename Passed>
inline std::vector<uint64_t> SplitAtSeparatorsBy(const unsigned char* bytes, uint64_t size,
                                                 Step&& step, Passed&& passed) {
  std::vector<uint64_t> bounds{0};
  uint64_t at = 0;
  for (uint64_t next; size - at > (next = step(size - at));) {
    at += next;
    while (at < size && IsDigit(bytes[at])) ++at;
    passed(bounds.back(), at);
    if (at == size) break;
    bounds.push_back(at);
  }
  bounds.push_back(size);
  return bounds;
}

// Bounds about every chunk_bytes.
template <typename Passed>
inline std::vector<uint64_t> SplitAtSeparators(const unsigned char* bytes, uint64_t size,
                                               uint64_t chunk_bytes, Passed&& passed) {
  return SplitAtSeparatorsBy(
      bytes, size, [&](uint64_t) { return chunk_bytes; }, passed);
}

// Bounds about every chunk_bytes, the steps shrinking over the last 32
// chunks' worth of bytes to an eighth of it: threads that parse the chunks in
// parallel end the input together holding the pages of small chunks, when the
// pairs they parsed into are at their fullest.
template <typename Passed>
inline std::vector<uint64_t> SplitAtSeparatorsTapered(const unsigned char* bytes, uint64_t size,
                                                      uint64_t chunk_bytes, Passed&& passed) {
  return SplitAtSeparatorsBy(
      bytes, size,
      [&](uint64_t left) {
        return std::min(chunk_bytes, std::max({uint64_t{1}, chunk_bytes / 8, left / 32}));
      },
      passed);
}

// The numbers whose first digit lies in bytes[begin, end): the digits whose
// byte before is not one, counted 16 bytes at a time in byte lanes that are
// summed before they can overflow.
inline uint64_t CountNumbers(const unsigned char* bytes, uint64_t begin, uint64_t end) {
  typedef unsigned char Lanes __attribute__((vector_size(16)));
  uint64_t count = 0;
  if (begin == 0 && begin < end) {
    count += IsDigit(bytes[0]);
    ++begin;
  }
  uint64_t i = begin;
  while (end - i >= 16) {
    Lanes sums = {};
    for (int k = 0; k < 255 && end - i >= 16; ++k, i += 16) {
      Lanes here, before;
      std::memcpy(&here, bytes + i, 16);
      std::memcpy(&before, bytes + i - 1, 16);
      const Lanes digit = (Lanes)((here - '0') < 10);  // 0xff in a lane that is a digit
      const Lanes was_digit = (Lanes)((before - '0') < 10);
      sums -= digit & ~was_digit;
    }
    for (int lane = 0; lane < 16; ++lane) count += sums[lane];
  }
  for (; i < end; ++i) count += int{IsDigit(bytes[i])} & int{!IsDigit(bytes[i - 1])};
  return count;
}

// The digit run at pos, which advances past it. Where 8 bytes are left, they
// are looked at in an unrolled loop that neither checks for the end nor moves
// the cursor at each digit (6 instructions a digit instead of 9); a longer
// run goes on 8 bytes at a time, the last bytes of the input one by one.
inline uint64_t ReadDigits(const unsigned char*& pos, const unsigned char* end) {
  const unsigned char* at = pos;
  uint64_t value = 0;
  while (end - at >= 8) {
    for (int k = 0; k < 8; ++k) {
      const uint64_t digit = uint64_t{at[k]} - '0';
      if (digit >= 10) {
        pos = at + k;
        return value;
      }
      value = value * 10 + digit;
    }
    at += 8;
  }
  for (; at < end; ++at) {
    const uint64_t digit = uint64_t{*at} - '0';
    if (digit >= 10) break;
    value = value * 10 + digit;
  }
  pos = at;
  return value;
}

// The next number from pos, or false when none is left before end.
inline bool NextNumber(const unsigned char*& pos, const unsigned char* end, uint64_t& value) {
  while (pos < end && !IsDigit(*pos)) ++pos;
  if (pos == end) return false;
  value = ReadDigits(pos, end);
  return true;
}

// Calls on_record(first, second) for every record whose first number starts
// in [pos, chunk_end), in order, pos at a record's start or at a separator. A
// record reads on past chunk_end as far as it needs; the last record of the
// input counts when it has its first two numbers. Leaves pos after the numbers
// read. Returns false when on_record did (the input ends there).
template <typename OnRecord>
bool ScanRecordsFrom(const unsigned char*& pos, const unsigned char* chunk_end,
                     const unsigned char* input_end, int width, OnRecord&& on_record) {
  // The scan moves a cursor of its own: `pos` lies in memory that a byte read
  // through it might alias, so moving it would store it at every byte.
  const unsigned char* at = pos;
  uint64_t ignored;
  bool more = true;
  for (;;) {
    while (at < chunk_end && !IsDigit(*at)) ++at;
    if (at >= chunk_end) break;
    const uint64_t first = ReadDigits(at, input_end);
    uint64_t second;
    if (!NextNumber(at, input_end, second)) break;
    if (!on_record(first, second)) {
      more = false;
      break;
    }
    for (int k = 2; k < width; ++k) NextNumber(at, input_end, ignored);
  }
  pos = at;
  return more;
}

// The records of bytes[0, size) whose first number starts in [begin, end),
// after the `skip` numbers at begin that finish a record of the chunk before.
template <typename OnRecord>
bool ScanChunkRecords(const unsigned char* bytes, uint64_t size, uint64_t begin, uint64_t end,
                      uint64_t skip, int width, OnRecord&& on_record) {
  const unsigned char* pos = bytes + begin;
  uint64_t ignored;
  for (uint64_t k = 0; k < skip; ++k)
    if (!NextNumber(pos, bytes + size, ignored)) return true;
  return ScanRecordsFrom(pos, bytes + end, bytes + size, width, on_record);
}

// Where bytes[0, size) are cut for a reader of batches when more bytes
// follow: at the start of a number, before the last `numbers` whole ones (a
// digit run at the end may go on in the next bytes), so that a record begun
// before the cut reads its other numbers (fewer than `numbers` + 1) whole
// before size. 0 when the bytes hold too few.
inline uint64_t CutBeforeNumbers(const unsigned char* bytes, uint64_t size, int numbers) {
  uint64_t at = size;
  while (at > 0 && IsDigit(bytes[at - 1])) --at;
  for (int k = 0; k < numbers; ++k) {
    while (at > 0 && !IsDigit(bytes[at - 1])) --at;
    while (at > 0 && IsDigit(bytes[at - 1])) --at;
  }
  return at;
}

// The records of input that arrives in blocks, fed in order. A record is
// handed over once its last number has ended (a separator or the end of the
// input follows it), as nextInt()'s loops do, so an error of a later block
// comes before any record that it cuts short.
class StreamRecordScanner {
 public:
  // With `skip`, the first skip numbers (fewer than width) finish a record
  // that was read before, and are dropped.
  explicit StreamRecordScanner(int width, int skip = 0) : width_(width), index_(-skip) {}

  // Returns false when on_record did (the input ends there).
  template <typename OnRecord>
  bool Feed(const unsigned char* pos, const unsigned char* end, OnRecord&& on_record) {
    if (in_number_) {
      while (pos < end && IsDigit(*pos))
        number_ = number_ * 10 + static_cast<unsigned>(*pos++ - '0');
      if (pos == end) return true;
      in_number_ = false;
      if (!Take(number_, on_record)) return false;
    }
    for (;;) {
      while (pos < end && !IsDigit(*pos)) ++pos;
      if (pos == end) return true;
      number_ = ReadDigits(pos, end);
      if (pos == end) {
        in_number_ = true;
        return true;
      }
      if (!Take(number_, on_record)) return false;
    }
  }

  // The end of the input: the number and the record in progress end here.
  template <typename OnRecord>
  void Finish(OnRecord&& on_record) {
    if (in_number_) {
      in_number_ = false;
      if (!Take(number_, on_record)) return;
    }
    if (index_ >= 2) on_record(first_, second_);
    index_ = 0;
  }

 private:
  template <typename OnRecord>
  bool Take(uint64_t value, OnRecord& on_record) {
    if (index_ == 0) first_ = value;
    if (index_ == 1) second_ = value;
    if (++index_ < width_) return true;
    index_ = 0;
    return on_record(first_, second_);
  }

  int width_;
  int index_;  // of the next number in its record (below 0: one to drop)
  uint64_t first_ = 0, second_ = 0;
  uint64_t number_ = 0;
  bool in_number_ = false;
};
