#pragma once
// Text taken line by line: the rule of line ends, the chunk boundaries of a
// mapped text for parsers that run on every thread, and the lines of a
// mapped text. A line ends at a line feed, at CR LF, or at a CR not followed
// by a line feed (old Mac exports): "\r\n" is one line end, "\r\r\n" a CR
// end and then a CRLF end of an empty line. A line is handed on as its bytes
// without its line end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The most bytes of a header line that GraphInput::ReadLine keeps, each run of
// blanks as one: a header's fields are short, and a line that never ends must
// not grow a buffer without bound.
constexpr uint64_t kLineViewBytes = 4096;

inline bool IsLineEnd(unsigned char byte) { return byte == '\n' || byte == '\r'; }

inline bool IsBlank(unsigned char byte) { return byte == ' ' || byte == '\t'; }

// What separates the fields of a line in the line-structured readers and the
// look at a file's first lines: blanks, tabs and commas.
inline bool IsFieldSeparator(unsigned char byte) { return IsBlank(byte) || byte == ','; }

// The first non-blank byte of a comment line there: SNAP's '#', KONECT's '%'.
inline bool IsCommentStart(unsigned char byte) { return byte == '#' || byte == '%'; }

// The first CR or line feed in [pos, end), or end; eight bytes at a time.
inline const unsigned char* FindLineEnd(const unsigned char* pos, const unsigned char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  while (end - pos >= 8) {
    uint64_t word;
    std::memcpy(&word, pos, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    // The high bit of each byte that is zero after the xor; a lane above a
    // hit may be set too, so only the lowest set bit counts.
    const uint64_t feeds = word ^ (kOnes * '\n'), crs = word ^ (kOnes * '\r');
    const uint64_t hits = (((feeds - kOnes) & ~feeds) | ((crs - kOnes) & ~crs)) & kHighs;
    if (hits != 0) return pos + (__builtin_ctzll(hits) >> 3);
    pos += 8;
  }
  while (pos < end && !IsLineEnd(*pos)) ++pos;
  return pos;
}

// Just past the line end at `at` (a CR or a line feed, before `end`): past
// the line feed too of CR LF.
inline const unsigned char* PastLineEnd(const unsigned char* at, const unsigned char* end) {
  return at + 1 + (*at == '\r' && end - at > 1 && at[1] == '\n');
}

// The line ends of text fed to a scanner in pieces: the CR of a CR LF may end
// one piece and its line feed start the next.
class PieceLineEnds {
 public:
  // Just past the line end at `at` (a CR or a line feed, before `end`).
  const unsigned char* Past(const unsigned char* at, const unsigned char* end) {
    if (*at++ == '\r') {
      if (at == end)
        cr_last_ = true;
      else
        at += *at == '\n';
    }
    return at;
  }

  // Where the bytes of a new piece start: past the line feed of a CR LF whose
  // CR ended the last piece.
  const unsigned char* Resume(const unsigned char* pos, const unsigned char* end) {
    if (cr_last_ && pos < end) {
      cr_last_ = false;
      pos += *pos == '\n';
    }
    return pos;
  }

 private:
  bool cr_last_ = false;
};

// 0, then one boundary about every chunk_bytes, each just past a line end
// (never between the CR and the line feed of one), then size. passed(begin,
// end) is told of each stretch between bounds once the search has moved past
// it, as SplitAtSeparators (io/number_chunks.h) does.
template <typename Passed>
inline std::vector<uint64_t> SplitAtLineEnds(const unsigned char* bytes, uint64_t size,
                                             uint64_t chunk_bytes, Passed&& passed) {
  std::vector<uint64_t> bounds{0};
  uint64_t at = 0;
  while (size - at > chunk_bytes) {
    const unsigned char* line_end = FindLineEnd(bytes + at + chunk_bytes, bytes + size);
    if (line_end == bytes + size) break;
    at = static_cast<uint64_t>(PastLineEnd(line_end, bytes + size) - bytes);
    passed(bounds.back(), at);
    if (at == size) break;
    bounds.push_back(at);
  }
  bounds.push_back(size);
  return bounds;
}

// The last place c of bytes(0, size) where a line starts after a line end: a
// line feed before it, or a CR before it that no line feed follows (never
// between the CR and the line feed of one). 0 when there is none.
inline uint64_t LastLineStart(const unsigned char* bytes, uint64_t size) {
  for (uint64_t c = size == 0 ? 0 : size - 1; c > 0; --c)
    if (bytes[c - 1] == '\n' || (bytes[c - 1] == '\r' && bytes[c] != '\n')) return c;
  return 0;
}

// The line ends in bytes[0, size): a CR last in it counts as one.
inline uint64_t CountLineEnds(const unsigned char* bytes, uint64_t size) {
  const unsigned char* const end = bytes + size;
  uint64_t ends = 0;
  for (const unsigned char* at = FindLineEnd(bytes, end); at < end; at = FindLineEnd(at + 1, end))
    ends += *at == '\n' || at + 1 == end || at[1] != '\n';
  return ends;
}

// The lines of bytes[0, size): its line ends, and one more when the last
// line has none.
inline uint64_t CountLines(const unsigned char* bytes, uint64_t size) {
  return CountLineEnds(bytes, size) + (size != 0 && !IsLineEnd(bytes[size - 1]));
}

// The lines that start in bytes[begin, end) (at begin, or after a line end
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
  const auto starts_line = [](unsigned char before, unsigned char here) {
    return before == '\n' || (before == '\r' && here != '\n');
  };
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
      // 0xff in a lane that starts a line
      const Lanes start =
          (Lanes)(before == '\n') | ((Lanes)(before == '\r') & (Lanes)(here != '\n'));
      lines -= start;
      digit_first -= start & (Lanes)((here - '0') < 10);
    }
    for (int lane = 0; lane < 16; ++lane) {
      starts.lines += lines[lane];
      starts.digit_first += digit_first[lane];
    }
  }
  for (; i < end; ++i) {
    const bool start = starts_line(bytes[i - 1], bytes[i]);
    starts.lines += start;
    starts.digit_first += start && is_digit(bytes[i]);
  }
  return starts;
}

// on_line(begin, end) for every line of [begin, end), in order; the last one
// may lack its line end. Returns false as soon as on_line does.
template <typename OnLine>
bool ForEachLine(const unsigned char* begin, const unsigned char* end, OnLine&& on_line) {
  while (begin < end) {
    const unsigned char* line_end = FindLineEnd(begin, end);
    if (!on_line(begin, line_end)) return false;
    if (line_end == end) break;
    begin = PastLineEnd(line_end, end);
  }
  return true;
}
