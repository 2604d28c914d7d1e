#pragma once
// Archives as input: a tar file (ustar, gnu, pax or old headers) or a zip
// file, recognised by its first bytes after any compression of its own was
// decoded (io/decompress.h), and read as it streams by libarchive. The graph
// is one member: the one named by --member, or else the one whose name is a
// graph file's. Only the formats tar and zip are enabled, with no filter: the
// compression around the archive is ours; zip members' own deflate is
// libarchive's.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "io/decompress.h"

struct archive;

enum class Archive { kNone, kTar, kZip };

// The leading bytes that ArchiveOf() looks at, at most: one tar header.
constexpr size_t kArchiveMagicBytes = 512;

// kTar when bytes[0, size) begin with a tar header whose checksum holds, kZip
// when they begin with a zip local file header, kNone otherwise. The checksum
// keeps text that happens to hold "ustar" at offset 257 a text.
Archive ArchiveOf(const unsigned char* bytes, uint64_t size);

// Whether bytes[0, size), all of a file, begin an archive of that kind whose
// first header libarchive reads: the four bytes of a zip header alone can be a
// binary file's count.
bool StartsCleanArchive(Archive kind, const unsigned char* bytes, uint64_t size);

// "tar" or "zip".
const char* ArchiveName(Archive kind);

// Whether an archive member's path names a graph file, by which a member is
// chosen without --member. The format registry (graph/graph.cpp) sets it: it
// knows the formats' names.
void SetGraphMemberRule(bool (*is_graph_file)(const std::string& path));

// One member of an archive, read as a stream. The constructor reads the
// archive's headers up to the member: the one whose path is `wanted` (a
// leading "./" on either side passed over), or with `wanted` empty, the first
// that the graph member rule accepts. No such member: a one-line refusal that
// lists the members that could be meant (exit status 1). Damaged and
// truncated archives throw "Invalid <kind> data: <file>: <libarchive's
// text>" and "Truncated <kind> data: <file>"; an error of `read` (the
// decompression around the archive) is thrown as it was.
class ArchiveMember {
 public:
  ArchiveMember(Archive kind, std::vector<unsigned char> head, Decompressor::ReadRaw read,
                std::string file_name, std::string wanted);
  ArchiveMember(const ArchiveMember&) = delete;
  ArchiveMember& operator=(const ArchiveMember&) = delete;

  // The member's path in the archive, as stored.
  const std::string& path() const { return path_; }

  // The member's next bytes, at most n, into `into`; 0 at its end. A member
  // chosen by the rule is the only graph member: at its end the rest of the
  // archive is listed, and a second one is refused then, with the list. Every
  // error is thrown again by each later call.
  size_t Read(unsigned char* into, size_t n);

  // After a reader failed on the member's bytes, which damaged data may have
  // caused before its check value came (a zip member's CRC): reads the rest of
  // the member and throws its "Invalid <kind> data: ..." if it does not
  // decode. Its end is not the archive's: the rest is not listed. A cut is no
  // damage of the bytes before it, and is not thrown.
  void CheckRestOfMember();
  // Makes Read() return 0 at the member's end without listing the rest: for
  // the check of a compressed member's stream before CheckRestOfMember().
  void StopAtMemberEnd() { list_at_end_ = false; }

 private:
  friend ssize_t SupplyArchiveBytes(struct archive*, void* member, const void** buffer);
  // The next header of a regular file and its path, noted for the refusals;
  // false at the end of the archive.
  bool NextFile(std::string& path);
  [[noreturn]] void Fail();
  [[noreturn]] void Refuse(const std::string& what) const;
  // The rest of the archive's files listed; a second graph member refused.
  void ListRest();

  // Freed also when the constructor refuses the archive.
  struct Free {
    void operator()(struct archive* archive) const;
  };
  std::unique_ptr<struct archive, Free> archive_;
  Archive kind_;
  Decompressor::ReadRaw read_;
  std::string file_name_;
  std::string wanted_;
  std::vector<unsigned char> block_;  // the bytes last handed to libarchive
  bool head_pending_ = true;          // block_ holds the archive's first bytes
  bool input_ended_ = false;          // libarchive asked for more at the end of the input
  std::exception_ptr error_;          // thrown again by every later call
  std::string path_;
  bool list_at_end_ = true;
  bool truncated_ = false;     // the error is the archive cut short
  bool input_failed_ = false;  // the error is the input's (its decompression)
  bool ended_ = false;
  // The files met so far, for the refusals: the first few names, and counts.
  std::vector<std::string> files_, graph_files_;
  uint64_t file_count_ = 0, graph_file_count_ = 0;
};
