// bel (input only): a signed 32-bit record count, then pairs of 32-bit ids.
// Records go from the mapping through the record rule; then the mapping is freed.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "flags.h"
#include "formats/compressed_check.h"
#include "formats/edge_list.h"
#include "formats/shape_warning.h"
#include "io/mapped_file.h"
#include "util/phase.h"

namespace {

std::unique_ptr<Graph> ReadBEL(int options) {
  EdgeListBuilder builder(options);
  {
    const ScopedPhase phase("reading edges");
    const MemoryMappedFile file(flags::input_file);
    RefuseCompressedInput(file, flags::input_file, "bel");
    const Span<uint32_t> words = file.data<uint32_t>();
    const int32_t count = static_cast<int32_t>(words[0]);
    // A count of 0 or less means no records.
    const uint64_t records = count > 0 ? static_cast<uint64_t>(count) : 0;
    if ((words.size() - 1) / 2 < records)
      throw std::runtime_error("Truncated bel file " + flags::input_file + ": its count promises " +
                               std::to_string(records) + " records (" +
                               std::to_string(4 + 8 * records) + " bytes), the file has " +
                               std::to_string(file.size()) + " bytes");
    WarnIfBelHasSurplus(flags::input_file, file.size(), records);
    for (uint64_t j = 0; j < records; ++j) builder.Add(words[1 + 2 * j], words[2 + 2 * j]);
  }
  return builder.Build();
}

void WriteBEL(const Graph*) {
  const std::string name = flags::output_file.empty() ? "standard output" : flags::output_file;
  throw std::runtime_error("Not implemented\n" + name +
                           ": bel files are read, not written; name another output format with -F");
}

GraphRegisterFormat register_bel("bel", ReadBEL, WriteBEL);

}  // namespace
