#include "io/gzip_decoder.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// The output of one inflate call, at least: the library decodes the start of
// each call into a window buffer of its own (64 KiB and a lookahead) and, on
// an error, drops what of it did not fit the output. With this much room it
// always fits, so that the bytes before an error are all handed out whatever
// the caller asks for; smaller requests are served from a buffer of this size.
constexpr size_t kInflateBytes = size_t{1} << 17;

// The library's fast loop (used while much input is at hand) writes some
// bytes of a bad code or match before it refuses it, as many as the input at
// hand lets it, while its careful loop at the end of the input writes none.
// So a call that fails is made again from the state before it: on its input up
// to this many bytes before where it read to, then a byte of input a call.
constexpr size_t kCarefulBytes = 256;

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

// A refusal of the deflate data itself (not of a header or a check value).
bool IsDeflateError(int status) {
  return status == ISAL_INVALID_SYMBOL || status == ISAL_INVALID_LOOKBACK ||
         status == ISAL_INVALID_BLOCK;
}

class GzipDecoder : public Decompressor {
 public:
  GzipDecoder(std::vector<unsigned char> head, ReadRaw read, const std::string& name)
      : Decompressor(Compression::kGzip, std::move(head), std::move(read), name),
        state_(std::make_unique<inflate_state>()),
        before_(std::make_unique<inflate_state>()) {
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
    const unsigned char* const begin = in_.data() + in_pos_;
    const unsigned char* const end = in_.data() + in_end_;
    n = std::min(n, size_t{UINT32_MAX});
    int status = 0;
    if (end - begin <= static_cast<ptrdiff_t>(kCarefulBytes)) {
      status = CallCarefully(begin, end, into, n, produced);
    } else {
      std::memcpy(before_.get(), &state, sizeof state);
      status = Call(begin, end, into, n, produced);
      if (IsDeflateError(status)) status = CallAgain(begin, end, into, n, produced);
    }
    const size_t taken = static_cast<size_t>(state.next_in - begin);
    in_pos_ += taken;
    member_taken_ = std::min(member_taken_ + taken, kCheckedHeaderBytes);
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

  // One call of the library on [in, end) into into[0, room).
  int Call(const unsigned char* in, const unsigned char* end, unsigned char* into, size_t room,
           size_t& produced) {
    inflate_state& state = *state_;
    state.next_in = const_cast<unsigned char*>(in);
    state.avail_in = static_cast<uint32_t>(std::min<size_t>(end - in, UINT32_MAX));
    state.next_out = into;
    state.avail_out = static_cast<uint32_t>(room);
    const int status = isal_inflate(&state);
    produced = room - state.avail_out;
    return status;
  }

  // The call that failed, again from the state before it, so that the
  // library's careful loop meets the fault: on [begin, end) less the last
  // kCarefulBytes it read, then carefully. `produced`: the failed call's
  // output, then this one's.
  int CallAgain(const unsigned char* begin, const unsigned char* end, unsigned char* into, size_t n,
                size_t& produced) {
    inflate_state& state = *state_;
    const unsigned char* read_to = state.next_in;
    for (;;) {
      std::memcpy(&state, before_.get(), sizeof state);
      if (read_to - begin <= static_cast<ptrdiff_t>(kCarefulBytes))
        return CallCarefully(begin, end, into, n, produced);
      const int status = Call(begin, read_to - kCarefulBytes, into, n, produced);
      if (!IsDeflateError(status)) {
        if (status < 0) return status;
        size_t more = 0;
        const int next = CallCarefully(state.next_in, end, into + produced, n - produced, more);
        produced += more;
        return next;
      }
      read_to = state.next_in;  // a fault before that: read to less far
    }
  }

  // Calls on a byte of [in, end) each, while the output has room for the
  // library's window buffer (the rest waits for the next call) and the calls
  // make progress.
  int CallCarefully(const unsigned char* in, const unsigned char* end, unsigned char* into,
                    size_t n, size_t& produced) {
    inflate_state& state = *state_;
    produced = 0;
    int status = 0;
    while (status >= 0 && n - produced >= sizeof state.tmp_out_buffer &&
           state.block_state != ISAL_BLOCK_FINISH) {
      size_t got = 0;
      status = Call(in, std::min(in + 1, end), into + produced, n - produced, got);
      produced += got;
      if (got == 0 && state.next_in == in) break;  // more input needed
      in = state.next_in;
    }
    state.next_in = const_cast<unsigned char*>(in);
    return status;
  }

  // Some 90 KiB each (the window is in the state): on the heap.
  std::unique_ptr<inflate_state> state_;
  std::unique_ptr<inflate_state> before_;  // the state before the last call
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
