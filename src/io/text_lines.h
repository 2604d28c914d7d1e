#pragma once
// Text taken line by line: the chunk boundaries of a mapped text for parsers
// that run on every thread, and the lines of text that arrives in blocks.
// A line is handed on as its bytes without the line feed, and only its first
// kLineViewBytes: parsers look at the start of a line, and a stream's line
// that never ends must not grow a buffer without bound. A mapped text and the
// same text in blocks give the same views.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr uint64_t kLineViewBytes = 4096;

// What separates the fields of a line in the line-structured readers and the
// look at a file's first lines: blanks, tabs, commas, and the CR of a CRLF end.
inline bool IsFieldSeparator(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == ',' || byte == '\r';
}

// The first non-blank byte of a comment line there: SNAP's '#', KONECT's '%'.
inline bool IsCommentStart(unsigned char byte) { return byte == '#' || byte == '%'; }

// 0, then one boundary about every chunk_bytes, each just past a line feed,
// then size. passed(begin, end) is told of each stretch between bounds once
// the search has moved past it, as SplitAtSeparators (io/number_chunks.h) does.
template <typename Passed>
inline std::vector<uint64_t> SplitAtLineFeeds(const unsigned char* bytes, uint64_t size,
                                              uint64_t chunk_bytes, Passed&& passed) {
  std::vector<uint64_t> bounds{0};
  uint64_t at = 0;
  while (size - at > chunk_bytes) {
    const void* feed = std::memchr(bytes + at + chunk_bytes, '\n', size - at - chunk_bytes);
    if (feed == nullptr) break;
    at = static_cast<const unsigned char*>(feed) - bytes + 1;
    passed(bounds.back(), at);
    if (at == size) break;
    bounds.push_back(at);
  }
  bounds.push_back(size);
  return bounds;
}

// The lines of bytes[0, size): its line feeds, and one more when the last
// line has none.
inline uint64_t CountLines(const unsigned char* bytes, uint64_t size) {
  const uint64_t feeds = static_cast<uint64_t>(std::count(bytes, bytes + size, '\n'));
  return feeds + (size != 0 && bytes[size - 1] != '\n');
}

// The lines that start in bytes[begin, end) (at begin, or after a line feed
// before end), as ForEachLine gives them, and those of them whose first byte
// is a digit; counted 16 bytes at a time in byte lanes that are summed before
// they can overflow.
struct LineStarts {
  uint64_t lines = 0;
  uint64_t digit_first = 0;
};
inline LineStarts CountLineStarts(const unsigned char* bytes, uint64_t begin, uint64_t end) {
  typedef unsigned char Lanes __attribute__((vector_size(16)));
  const auto is_digit = [](unsigned char byte) { return static_cast<unsigned>(byte - '0') < 10; };
  LineStarts starts;
  if (begin == end) return starts;
  starts.lines = 1;
  starts.digit_first = is_digit(bytes[begin]);
  uint64_t i = begin + 1;
  while (end - i >= 16) {
    Lanes lines = {}, digit_first = {};
    for (int k = 0; k < 255 && end - i >= 16; ++k, i += 16) {
      Lanes here, before;
      std::memcpy(&here, bytes + i, 16);
      std::memcpy(&before, bytes + i - 1, 16);
      const Lanes start = (Lanes)(before == '\n');  // 0xff in a lane that starts a line
      lines -= start;
      digit_first -= start & (Lanes)((here - '0') < 10);
    }
    for (int lane = 0; lane < 16; ++lane) {
      starts.lines += lines[lane];
      starts.digit_first += digit_first[lane];
    }
  }
  for (; i < end; ++i) {
    const bool start = bytes[i - 1] == '\n';
    starts.lines += start;
    starts.digit_first += start && is_digit(bytes[i]);
  }
  return starts;
}

// on_line(begin, end) for the view of every line of [begin, end), in order;
// the last one may lack its line feed. Returns false as soon as on_line does.
template <typename OnLine>
bool ForEachLine(const unsigned char* begin, const unsigned char* end, OnLine&& on_line) {
  while (begin < end) {
    const void* found = std::memchr(begin, '\n', static_cast<size_t>(end - begin));
    const unsigned char* line_end = found ? static_cast<const unsigned char*>(found) : end;
    const unsigned char* view_end = line_end - begin > static_cast<std::ptrdiff_t>(kLineViewBytes)
                                        ? begin + kLineViewBytes
                                        : line_end;
    if (!on_line(begin, view_end)) return false;
    begin = line_end + 1;
  }
  return true;
}

// The lines of text fed block by block: a line cut by a block's end is kept
// (its view) until its line feed arrives.
class StreamLines {
 public:
  // Returns false as soon as on_line does.
  template <typename OnLine>
  bool Feed(const unsigned char* begin, const unsigned char* end, OnLine&& on_line) {
    if (pending_) {
      const void* found = std::memchr(begin, '\n', static_cast<size_t>(end - begin));
      const unsigned char* line_end = found ? static_cast<const unsigned char*>(found) : end;
      Keep(begin, line_end);
      if (found == nullptr) return true;
      pending_ = false;
      if (!HandOn(on_line)) return false;
      begin = line_end + 1;
    }
    if (begin == end) return true;
    // The last line of the block waits for the rest of it.
    const unsigned char* last = end;
    while (last > begin && last[-1] != '\n') --last;
    if (!ForEachLine(begin, last, on_line)) return false;
    if (last < end) {
      pending_ = true;
      Keep(last, end);
    }
    return true;
  }

  // The end of the text: the line in progress, if any, ends here.
  template <typename OnLine>
  bool Finish(OnLine&& on_line) {
    if (!pending_) return true;
    pending_ = false;
    return HandOn(on_line);
  }

 private:
  void Keep(const unsigned char* begin, const unsigned char* end) {
    const uint64_t room = kLineViewBytes - std::min<uint64_t>(kLineViewBytes, line_.size());
    line_.append(reinterpret_cast<const char*>(begin),
                 std::min<uint64_t>(room, static_cast<uint64_t>(end - begin)));
  }

  template <typename OnLine>
  bool HandOn(OnLine& on_line) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(line_.data());
    const bool went_on = on_line(bytes, bytes + line_.size());
    line_.clear();
    return went_on;
  }

  std::string line_;
  bool pending_ = false;
};
