#pragma once
// The pixels of a straight line on the square canvas: the integer error walk
// that steps the longer axis once per pixel and the shorter axis when the
// error term says so, started at the first pixel that can lie on the canvas.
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

// The steps t of [0, length] at which start + step * t lies in [0, side).
inline bool StepsOnCanvas(int64_t start, int64_t step, int64_t length, int64_t side, int64_t& first,
                          int64_t& last) {
  const int64_t low = step > 0 ? -start : start - (side - 1);
  const int64_t high = step > 0 ? side - 1 - start : start;
  first = low > 0 ? low : 0;
  last = high < length ? high : length;
  return first <= last;
}

}  // namespace line_detail

// Calls paint(x, y) once for every pixel of the line from (x0, y0) to
// (x1, y1), both ends included, that lies in [0, side) on both axes, in the
// order of the walk. Each pixel is exactly the one the plain walk from
// (x0, y0) would reach: with dx = |x1 - x0|, dy = |y1 - y0|, the error
// starts at dx / 2 if dx > dy, else at -(dy / 2); each step takes e = error,
// moves x (error -= dy) if e > -dx and y (error += dx) if e < dy, until
// the end is reached. The error stays in [0, dx) when dx > dy and in
// (-dy, 0] otherwise, so the longer axis moves on every step and the state
// after t steps has a closed form: steps off the canvas are skipped, and a
// line costs at most `side` steps however far its ends lie.
template <typename Paint>
void ForEachLinePixel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int64_t side, Paint&& paint) {
  using line_detail::CeilDivide;
  using line_detail::CeilQuotient;
  const int64_t dx = x1 > x0 ? int64_t{x1} - x0 : int64_t{x0} - x1;
  const int64_t dy = y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
  const int64_t sx = x0 < x1 ? 1 : -1;
  const int64_t sy = y0 < y1 ? 1 : -1;
  int64_t first, last, x, y, error;
  if (dx > dy) {
    if (!line_detail::StepsOnCanvas(x0, sx, dx, side, first, last)) return;
    // y has moved k times: the k that brings the error back into [0, dx).
    const CeilQuotient k = CeilDivide(first * dy - dx / 2, dx);
    x = x0 + sx * first;
    y = y0 + sy * k.quotient;
    error = k.remainder;
  } else {
    if (dy == 0) {  // both ends are one pixel
      if (x0 >= 0 && x0 < side && y0 >= 0 && y0 < side) paint(int64_t{x0}, int64_t{y0});
      return;
    }
    if (!line_detail::StepsOnCanvas(y0, sy, dy, side, first, last)) return;
    // x has moved j times: the j that brings the error back into (-dy, 0].
    const CeilQuotient j = CeilDivide(first * dx - dy / 2, dy);
    x = x0 + sx * j.quotient;
    y = y0 + sy * first;
    error = -j.remainder;
  }
  for (int64_t t = first;; ++t) {
    if (x >= 0 && x < side && y >= 0 && y < side) paint(x, y);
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
