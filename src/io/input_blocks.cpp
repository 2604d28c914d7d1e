// GraphInput::ScanBlocks: input that is not mapped (a pipe, compressed input)
// handed to a parser block by block, in order, while another thread reads or
// decompresses the next block. The reader thread runs beside the parser at
// every thread count, one thread too: inflating gzip takes some two thirds of
// the time of parsing what it gives, which one thread would add to the run.
#include <exception>
#include <vector>

#include "io/input.h"
#include "util/first_error.h"

namespace {

// A block of input read ahead, with the error that cut it short, if any.
struct Block {
  std::vector<unsigned char> bytes;
  size_t size = 0;
  bool last = false;  // the input ends after it
  std::exception_ptr error;
};

// Several reads a block, to keep the hand-overs few; every read has room for
// a whole input block, so that the reads are those of nextInt().
void FillBlock(GraphInput& input, Block& block) noexcept {
  block.size = 0;
  block.last = false;
  block.error = nullptr;
  try {
    while (block.size + kInputBlockBytes <= block.bytes.size()) {
      const size_t got = input.ReadBlock(block.bytes.data() + block.size);
      if (got == 0) {
        block.last = true;
        return;
      }
      block.size += got;
    }
  } catch (...) {
    block.error = std::current_exception();
  }
}

}  // namespace

bool GraphInput::ScanBlocks(const std::function<bool(Span<unsigned char>)>& scan) {
  constexpr size_t kBlockBytes = 4 * kInputBlockBytes;
  Block blocks[2];
  for (Block& block : blocks) block.bytes.resize(kBlockBytes);
  Span<unsigned char> current = TakeBuffered();
  bool current_is_last = false;
  std::exception_ptr current_error;
  for (int next = 0;; next ^= 1) {
    Block& ahead = blocks[next];
    const bool read_ahead = !current_is_last && !current_error;
    bool went_on = true;
    FirstError scan_error;
#pragma omp parallel sections num_threads(2) if (read_ahead)
    {
#pragma omp section
      {
        if (read_ahead) FillBlock(*this, ahead);
      }
#pragma omp section
      {
        scan_error.Run(0, [&] { went_on = scan(current); });
      }
    }
    scan_error.Rethrow();
    if (!went_on) return false;
    if (current_error) std::rethrow_exception(current_error);
    if (current_is_last) return true;
    current = Span<unsigned char>(ahead.bytes.data(), ahead.size);
    current_is_last = ahead.last;
    current_error = ahead.error;
  }
}
