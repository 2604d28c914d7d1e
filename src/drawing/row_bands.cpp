#include "drawing/row_bands.h"

namespace {

// Running sums over the rows, so that a band's work is found in constant time.
class BandWork {
 public:
  BandWork(const RowWork& work, uint64_t visit_cost)
      : pixels_(kCanvasSide + 1),
        firsts_(kCanvasSide + 1),
        lasts_(kCanvasSide + 1),
        visit_cost_(visit_cost) {
    for (int64_t row = 0; row < kCanvasSide; ++row) {
      pixels_[row + 1] = pixels_[row] + work.pixels[row] + 1;
      firsts_[row + 1] = firsts_[row] + work.firsts[row];
      lasts_[row + 1] = lasts_[row] + work.lasts[row];
    }
  }

  // The strokes that reach [begin, end) start before end and do not end
  // before begin; those that end before begin also start before it.
  uint64_t Of(int64_t begin, int64_t end) const {
    return pixels_[end] - pixels_[begin] + visit_cost_ * (firsts_[end] - lasts_[begin]);
  }

 private:
  std::vector<uint64_t> pixels_, firsts_, lasts_;
  uint64_t visit_cost_;
};

// The bands that each take rows while their work stays within `limit` (and
// at least one row); the work of a band only grows with its rows, so this
// needs the fewest bands for the limit.
std::vector<Rows> BandsWithin(const BandWork& work, uint64_t limit) {
  std::vector<Rows> bands;
  for (int64_t begin = 0; begin < kCanvasSide;) {
    int64_t end = begin + 1;
    while (end < kCanvasSide && work.Of(begin, end + 1) <= limit) ++end;
    bands.push_back(Rows{begin, end});
    begin = end;
  }
  return bands;
}

}  // namespace

std::vector<Rows> BandsOfLeastWork(const RowWork& row_work, uint64_t visit_cost, unsigned count) {
  const BandWork work(row_work, visit_cost);
  const uint64_t bands = count < 1 ? 1 : count;
  // The least limit that needs no more than `bands` bands.
  uint64_t low = 0, high = work.Of(0, kCanvasSide);
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (BandsWithin(work, middle).size() <= bands)
      high = middle;
    else
      low = middle + 1;
  }
  return BandsWithin(work, low);
}
