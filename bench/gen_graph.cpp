// Deterministic graph generator for the benchmarks: writes an el edge list.
//   gen_graph rmat SCALE [EDGE_FACTOR] [SEED]     RMAT, a = 0.57, b = c = 0.19
//   gen_graph uniform SCALE [EDGE_FACTOR] [SEED]  endpoints uniform at random
// n = 2^SCALE nodes and n * EDGE_FACTOR records (default 16); ids are relabelled
// by a seeded random permutation; self-loops and repeats are kept as drawn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

class Writer {
 public:
  ~Writer() { Flush(); }
  void Edge(uint64_t u, uint64_t v) {
    if (used_ + 48 > sizeof buffer_) Flush();
    Number(u);
    buffer_[used_++] = ' ';
    Number(v);
    buffer_[used_++] = '\n';
  }

 private:
  void Number(uint64_t x) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + x % 10);
      x /= 10;
    } while (x != 0);
    while (count > 0) buffer_[used_++] = digits[--count];
  }
  void Flush() {
    if (std::fwrite(buffer_, 1, used_, stdout) != used_) {
      std::perror("gen_graph: write");
      std::exit(1);
    }
    used_ = 0;
  }
  char buffer_[1 << 16];
  size_t used_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "rmat") != 0 && std::strcmp(argv[1], "uniform") != 0)) {
    std::fprintf(stderr, "usage: gen_graph rmat|uniform SCALE [EDGE_FACTOR] [SEED]\n");
    return 2;
  }
  const bool rmat = std::strcmp(argv[1], "rmat") == 0;
  const int scale = std::atoi(argv[2]);
  const uint64_t edge_factor = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 16;
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;
  if (scale < 1 || scale > 31) {
    std::fprintf(stderr, "gen_graph: SCALE must be 1 to 31\n");
    return 2;
  }
  const uint64_t n = uint64_t{1} << scale;
  std::mt19937_64 random(seed);

  std::vector<uint32_t> label(n);
  std::iota(label.begin(), label.end(), 0u);
  for (uint64_t i = n - 1; i > 0; --i) std::swap(label[i], label[random() % (i + 1)]);

  // RMAT quadrant thresholds on 2^32: a, a + b, a + b + c.
  const uint64_t ab = 0.76 * 4294967296.0, a = 0.57 * 4294967296.0, abc = 0.95 * 4294967296.0;
  Writer out;
  for (uint64_t e = 0; e < n * edge_factor; ++e) {
    uint64_t u = 0, v = 0;
    if (rmat) {
      for (int bit = 0; bit < scale; ++bit) {
        const uint64_t r = random() >> 32;
        const uint64_t row = r >= ab, column = (r >= a && r < ab) || r >= abc;
        u = (u << 1) | row;
        v = (v << 1) | column;
      }
    } else {
      u = random() % n;
      v = random() % n;
    }
    out.Edge(label[u], label[v]);
  }
  return 0;
}
