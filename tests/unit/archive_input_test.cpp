// The recognition of archives by their first header, and a member read as a
// stream: the member's bytes whatever the reads of the input are cut into.
#include "io/archive_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "archives.h"

namespace {

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(ArchiveOf, KnowsEveryLayoutByItsFirstHeaderAndTextByNone) {
  const std::vector<ArchivedFile> files = {{"g/g.el", "0 1\n"}};
  for (const ArchiveLayout layout : EveryArchiveLayout()) {
    // The same single file is packed in each layout, so only the layout can change the answer.
    const std::string archive = Archived(layout, files);
    EXPECT_EQ(ArchiveOf(Bytes(archive), archive.size()),
              IsZip(layout) ? Archive::kZip : Archive::kTar)
        << LayoutName(layout);
  }
  std::string tar = Archived(ArchiveLayout::kUstar, files);
  std::string text(600, ' ');
  // A tar header has its magic at byte 257. The text is longer than the 512 bytes of a header, so
  // it is not refused for its length, and only the checksum can tell it from a tar.
  text.replace(257, 5, "ustar");
  std::string changed = tar;
  // Flipping the lowest bit changes the sum of the header's bytes by one.
  changed[3] ^= 1;  // in the name: the checksum no longer holds
  // The 511 bytes stop one short of a full header, and 1024 zeros are the two empty blocks that
  // end a tar, with no member before them.
  const struct {
    const char* what;
    std::string bytes;
  } not_archives[] = {
      {"text with the tar magic", text},
      {"a header whose checksum fails", changed},
      {"a tar header cut short", tar.substr(0, 511)},
      {"zeros", std::string(1024, '\0')},
      {"an edge list", "0 1\n1 2\n"},
      {"PK alone", "PK"},
  };
  for (const auto& c : not_archives)
    EXPECT_EQ(ArchiveOf(Bytes(c.bytes), c.bytes.size()), Archive::kNone) << c.what;
}

// The member's bytes through reads of the archive `step` bytes at a time.
std::string MemberThroughReads(ArchiveLayout layout, const std::vector<ArchivedFile>& files,
                               size_t step, const std::string& wanted) {
  const std::string archive = Archived(layout, files);
  const size_t head_size = std::min(archive.size(), kArchiveMagicBytes);
  // The member gets the first bytes as a vector, so the callback must go on right after them;
  // starting at 0 would give them twice.
  size_t at = head_size;
  ArchiveMember member(
      IsZip(layout) ? Archive::kZip : Archive::kTar,
      std::vector<unsigned char>(archive.begin(), archive.begin() + head_size),
      [&](unsigned char* into, size_t n) {
        // The least of the room offered, the step and what is left, so the callback returns 0 once
        // the archive is used up.
        const size_t got = std::min({n, step, archive.size() - at});
        std::memcpy(into, archive.data() + at, got);
        at += got;
        return got;
      },
      "g.archive", wanted);
  std::string bytes;
  // 5000 is no multiple of tar's 512-byte blocks, so a long member is also handed out in pieces
  // that end inside a block.
  std::vector<unsigned char> block(5000);
  for (size_t got; (got = member.Read(block.data(), block.size())) != 0;)
    bytes.append(block.begin(), block.begin() + got);
  return bytes;
}

TEST(ArchiveMember, GivesTheMemberWhateverTheReadsOfTheInput) {
  std::string edges;
  // The 3000 lines come to 27783 bytes, so the member takes several reads of the 5000-byte block.
  for (int i = 0; i < 3000; ++i) edges += std::to_string(i) + " " + std::to_string(i + 1) + "\n";
  const std::vector<ArchivedFile> files = {
      {"g/README", "about\n"}, {"g/g.el", edges}, {"g/notes", "x\n"}};
  for (const ArchiveLayout layout : EveryArchiveLayout())
    for (const size_t step : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 20}) {
      // With no name wanted, the one graph file is chosen from between two members that are not
      // graphs.
      EXPECT_EQ(MemberThroughReads(layout, files, step, ""), edges)
          << LayoutName(layout) << " in reads of " << step;
      // The name is asked for with a leading "./" that the stored name lacks, and it must still
      // match.
      EXPECT_EQ(MemberThroughReads(layout, files, step, "./g/notes"), "x\n")
          << LayoutName(layout) << " in reads of " << step;
    }
}

TEST(ArchiveMember, ASecondGraphMemberIsRefusedAtTheEndOfTheFirst) {
  // Both names look like graph files and none is asked for, so there is no single choice.
  const std::vector<ArchivedFile> files = {{"a.el", "0 1\n"}, {"b.mtx", "%%\n"}};
  for (const ArchiveLayout layout : EveryArchiveLayout()) {
    try {
      MemberThroughReads(layout, files, 100, "");
      // Reached only when nothing was thrown; without it a missing refusal would pass unnoticed.
      ADD_FAILURE() << LayoutName(layout) << ": not refused";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(),
                   "g.archive holds several graph files: a.el and b.mtx; name one with --member")
          << LayoutName(layout);
    }
  }
}

}  // namespace
