#include "io/gzip_decoder.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The output of one inflate call, at least: the library decodes the start of
// each call into a window buffer of its own (64 KiB and a lookahead) and, on
// an error, drops what of it did not fit the output. With this much room it
// always fits, so that the bytes before an error are all handed out whatever
// the caller asks for; smaller requests are served from a buffer of this size.
constexpr size_t kInflateBytes = size_t{1} << 17;

// The bytes of a member's header that the library is not asked about: a
// member starts with 1f 8b, then the method (8, deflate) and flags without
// the three reserved bits, refused as soon as they arrive, two bytes at a time
// as zlib reads them, so that bytes after the last member are invalid data
// while a cut in a header is a truncation.
constexpr size_t kCheckedHeaderBytes = 4;

bool HeaderStartIsValid(const unsigned char* header, size_t seen) {
  if (seen >= 2 && (header[0] != 0x1f || header[1] != 0x8b)) return false;
  if (seen >= 4 && (header[2] != 8 || (header[3] & 0xe0) != 0)) return false;
  return true;
}

class GzipDecoder : public Decompressor {
 public:
  GzipDecoder(std::vector<unsigned char> head, ReadRaw read, const std::string& name)
      : Decompressor(Compression::kGzip, std::move(head), std::move(read), name),
        state_(std::make_unique<inflate_state>()) {
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_GZIP;
  }

 private:
  Step Run(unsigned char* into, size_t n, bool, size_t& produced) override {
    if (held_pos_ < held_.size()) return HandOutHeld(into, n, produced);
    if (n >= kInflateBytes) return Inflate(into, n, produced);
    held_.resize(kInflateBytes);
    size_t decoded = 0;
    held_step_ = Inflate(held_.data(), held_.size(), decoded);
    held_.resize(decoded);
    held_pos_ = 0;
    if (decoded == 0) {
      produced = 0;
      return held_step_;
    }
    return HandOutHeld(into, n, produced);
  }

  // Bytes decoded ahead of a small request; the step that decoded them is
  // returned with the last of them.
  Step HandOutHeld(unsigned char* into, size_t n, size_t& produced) {
    produced = std::min(n, held_.size() - held_pos_);
    std::memcpy(into, held_.data() + held_pos_, produced);
    held_pos_ += produced;
    return held_pos_ == held_.size() ? held_step_ : Step::kGoOn;
  }

  Step Inflate(unsigned char* into, size_t n, size_t& produced) {
    produced = 0;
    // The header bytes at hand beyond those the library took already.
    size_t seen = member_taken_;
    for (; seen < kCheckedHeaderBytes && in_pos_ + seen - member_taken_ < in_end_; ++seen)
      header_[seen] = in_[in_pos_ + seen - member_taken_];
    if (!HeaderStartIsValid(header_, seen)) return Step::kError;
    inflate_state& state = *state_;
    state.next_in = in_.data() + in_pos_;
    state.avail_in = static_cast<uint32_t>(std::min<size_t>(in_end_ - in_pos_, UINT32_MAX));
    state.next_out = into;
    state.avail_out = static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));
    const uint32_t room = state.avail_out;
    const int status = isal_inflate(&state);
    const size_t taken = static_cast<size_t>(state.next_in - (in_.data() + in_pos_));
    in_pos_ += taken;
    member_taken_ = std::min(member_taken_ + taken, kCheckedHeaderBytes);
    produced = room - state.avail_out;
    if (status < 0) return Step::kError;
    if (state.block_state == ISAL_BLOCK_FINISH) {
      // Concatenated members read as one stream.
      isal_inflate_reset(&state);
      state.crc_flag = ISAL_GZIP;
      member_taken_ = 0;
      return Step::kStreamEnd;
    }
    return Step::kGoOn;
  }

  std::unique_ptr<inflate_state> state_;  // some 60 KiB: on the heap
  unsigned char header_[kCheckedHeaderBytes] = {};
  size_t member_taken_ = 0;  // bytes of this member the library took, up to kCheckedHeaderBytes
  std::vector<unsigned char> held_;
  size_t held_pos_ = 0;
  Step held_step_ = Step::kGoOn;
};

}  // namespace

std::unique_ptr<Decompressor> StartGzipDecoder(std::vector<unsigned char> head,
                                               Decompressor::ReadRaw read,
                                               const std::string& name) {
  return std::make_unique<GzipDecoder>(std::move(head), std::move(read), name);
}
