#pragma once
// The pixels of a straight line on the square canvas: the integer error walk
// that steps the longer axis once per pixel and the shorter axis when the
// error term says so, started at the first pixel that can lie on the canvas,
// or on a band of its rows.
#include <cstdint>

namespace line_detail {

// Ceiling of num / den and the remainder ceil * den - num, in [0, den); den > 0.
struct CeilQuotient {
  int64_t quotient;
  int64_t remainder;
};
inline CeilQuotient CeilDivide(int64_t num, int64_t den) {
  int64_t quotient = num / den;
  const int64_t rest = num % den;  // carries the sign of num
  if (rest > 0) return {quotient + 1, den - rest};
  return {quotient, -rest};
}

// The steps t of [0, length] at which start + step * t lies in [low, high).
inline bool StepsWithin(int64_t start, int64_t step, int64_t length, int64_t low, int64_t high,
                        int64_t& first, int64_t& last) {
  const int64_t from = step > 0 ? low - start : start - (high - 1);
  const int64_t to = step > 0 ? high - 1 - start : start - low;
  first = from > 0 ? from : 0;
  last = to < length ? to : length;
  return first <= last;
}

}  // namespace line_detail

// Calls paint(x, y) once for every pixel of the line from (x0, y0) to
// (x1, y1), both ends included, that lies in the rows [row_begin, row_end)
// (a band of [0, side)) and in [0, side) on the other axis, in the order of
// the walk. Each pixel is exactly the one the plain walk from (x0, y0) would
// reach: with dx = |x1 - x0|, dy = |y1 - y0|, the error starts at dx / 2 if
// dx > dy, else at -(dy / 2); each step takes e = error, moves x
// (error -= dy) if e > -dx and y (error += dx) if e < dy, until the end is
// reached. The error stays in [0, dx) when dx > dy and in (-dy, 0]
// otherwise, so the longer axis moves on every step and the state after t
// steps has a closed form: steps outside the band are skipped, and a line
// costs at most `side` steps however far its ends lie. Drawing a line band
// by band thus paints the pixels of the whole walk, each once.
template <typename Paint>
void ForEachLinePixelInRows(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t side,
                            int64_t row_begin, int64_t row_end, Paint&& paint) {
  using line_detail::CeilDivide;
  using line_detail::CeilQuotient;
  using line_detail::StepsWithin;
  const int64_t dx = x1 > x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
  const int64_t dy = y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
  const int64_t sx = x0 < x1 ? 1 : -1;
  const int64_t sy = y0 < y1 ? 1 : -1;
  int64_t first, last, x, y, error;
  if (dx > dy) {
    if (!StepsWithin(x0, sx, dx, 0, side, first, last)) return;
    // y has moved k times: the k that brings the error back into [0, dx).
    const CeilQuotient k = CeilDivide(first * dy - dx / 2, dx);
    x = x0 + sx * first;
    y = y0 + sy * k.quotient;
    error = k.remainder;
    // x moves on every step, so the band bounds the steps directly; the
    // state is carried the few steps to the band's first from the canvas's.
    int64_t band_first;
    if (!StepsWithin(x0, sx, dx, row_begin, row_end, band_first, last)) return;
    const int64_t skipped = band_first - first;
    const CeilQuotient more = CeilDivide(skipped * dy - error, dx);
    x += sx * skipped;
    y += sy * more.quotient;
    error = more.remainder;
    first = band_first;
  } else {
    if (dy == 0) {  // both ends are one pixel
      if (x0 >= row_begin && x0 < row_end && y0 >= 0 && y0 < side) paint(int64_t{x0}, int64_t{y0});
      return;
    }
    if (!StepsWithin(y0, sy, dy, 0, side, first, last)) return;
    // x has moved j times: the j that brings the error back into (-dy, 0].
    const CeilQuotient j = CeilDivide(first * dx - dy / 2, dy);
    x = x0 + sx * j.quotient;
    y = y0 + sy * first;
    error = -j.remainder;
    // After s more steps x has moved m(s) = ceil((error + s dx) / dy) more
    // times, at most once a step: the band allows m in [low, high], so the
    // steps of [0, most] form a range found by division. Clamping the
    // moves to `most` keeps the products far from overflow.
    const int64_t most = last - first;
    int64_t low = sx > 0 ? row_begin - x : x - (row_end - 1);
    int64_t high = sx > 0 ? row_end - 1 - x : x - row_begin;
    if (high < 0 || low > most) return;
    if (high > most) high = most;
    int64_t skipped = 0, end = most;
    if (dx == 0) {
      if (low > 0) return;
    } else {
      if (low > 0) skipped = ((low - 1) * dy - error) / dx + 1;
      const int64_t highest = (high * dy - error) / dx;
      if (highest < end) end = highest;
    }
    if (skipped > end) return;
    const CeilQuotient more = CeilDivide(error + skipped * dx, dy);
    x += sx * more.quotient;
    y += sy * skipped;
    error = -more.remainder;
    last = first + end;
    first += skipped;
  }
  for (int64_t t = first;; ++t) {
    if (x >= row_begin && x < row_end && y >= 0 && y < side) paint(x, y);
    if (t == last) return;
    const int64_t e = error;
    if (e > -dx) {
      error -= dy;
      x += sx;
    }
    if (e < dy) {
      error += dx;
      y += sy;
    }
  }
}

// The whole line on the square canvas [0, side) x [0, side).
template <typename Paint>
void ForEachLinePixel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t side, Paint&& paint) {
  ForEachLinePixelInRows(x0, y0, x1, y1, side, 0, side, paint);
}
