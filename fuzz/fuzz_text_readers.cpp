// The five text readers, with and without BIDIRECTIONAL, plain and through
// each decompressor, el and tsv also by the line rule of --lines. After the
// thread count, the first byte picks them: bits 0-1 the reader (el, tsv, nde,
// oly) unless bit 4 picks mtx, bit 2 the options, bit 3 compression of the
// kind in bits 5-6 (gzip, bzip2, xz, zstd), bit 7 --lines. The second byte
// picks the id options: bit 0 --compact, bit 1 --names, bit 2 --header, bit 3
// --save-ids (with one of the first two). Plain input that starts with magic bytes reaches the
// decompressors with damaged data, and input that starts with a tar or zip
// header the archive reader (io/archive_input.h), compressed or not.
#include "compressed_text.h"
#include "flags.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Silence();
  if (!fuzz::TakeThreadCount(data, size)) return 0;
  if (size < 2) return 0;
  static const char* const formats[] = {"el", "tsv", "nde", "oly"};
  const std::string format = (data[0] >> 4) & 1 ? "mtx" : formats[data[0] & 3];
  const int options = (data[0] >> 2) & 1;
  const bool compress = (data[0] >> 3) & 1;
  const Compression kind = EveryCompression()[(data[0] >> 5) & 3];
  // Readers other than el and tsv refuse it.
  flags::lines = (data[0] >> 7) & 1;
  flags::compact = data[1] & 1;
  flags::names = (data[1] >> 1) & 1;
  flags::header = (data[1] >> 2) & 1;
  // Without --compact or --names the ids saved are the node numbers, up to
  // 131072 lines of 0 to n-1 a run, which the fuzzer would spend its time on:
  // bit 3 saves the ids of the two modes that number nodes anew.
  const bool save_ids = (data[1] >> 3) & 1 && (flags::compact || flags::names);
  flags::save_ids = save_ids ? fuzz::ScratchPath("ids.txt") : "";
  data += 2;
  size -= 2;

  const std::string path =
      compress
          ? fuzz::WriteInput("graph.compressed", Compressed(kind, std::string(data, data + size)))
          : fuzz::WriteInput("graph", data, size);
  if (auto graph = fuzz::ReadGraph(format, path, options)) fuzz::WalkGraph(*graph);
  return 0;
}
