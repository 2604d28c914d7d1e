/*
 * Turns a list of paths and contents into the bytes of one archive, returned as a string without
 * touching the disk. The layout chosen selects the libarchive format, and for zip also the
 * compression, before the archive is opened; libarchive then hands its output to a callback that
 * appends to the string. Tests can loop over the shared list of layouts and label failures with
 * their names. A failure to open or to write an entry is thrown as std::runtime_error.
 */
#pragma once
// Tar and zip archives built in memory with libarchive's writer, for the tests
// of archived input and the fuzz seeds: no archiving program is needed.
#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>
#include <string>
#include <vector>

// The header formats a tar can have, and zip with its members stored or
// deflated.
enum class ArchiveLayout { kUstar, kPax, kGnu, kV7, kZipStored, kZipDeflated };

inline const std::vector<ArchiveLayout>& EveryArchiveLayout() {
  // Built on the first call and kept until the program ends, so the reference stays valid. A new
  // enumerator has to be added here by hand.
  static const std::vector<ArchiveLayout> layouts = {
      ArchiveLayout::kUstar, ArchiveLayout::kPax,       ArchiveLayout::kGnu,
      ArchiveLayout::kV7,    ArchiveLayout::kZipStored, ArchiveLayout::kZipDeflated};
  return layouts;
}

inline bool IsZip(ArchiveLayout layout) {
  return layout == ArchiveLayout::kZipStored || layout == ArchiveLayout::kZipDeflated;
}

inline const char* LayoutName(ArchiveLayout layout) {
  switch (layout) {
    case ArchiveLayout::kUstar:
      return "ustar";
    case ArchiveLayout::kPax:
      return "pax";
    case ArchiveLayout::kGnu:
      return "gnu tar";
    case ArchiveLayout::kV7:
      return "v7 tar";
    case ArchiveLayout::kZipStored:
      return "stored zip";
    case ArchiveLayout::kZipDeflated:
      return "deflated zip";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

struct ArchivedFile {
  std::string path;
  // Passed on with its length, so it may hold zero bytes; the path is passed as a C string and
  // ends at its first one.
  std::string bytes;
};

// The archive of the files, in order.
inline std::string Archived(ArchiveLayout layout, const std::vector<ArchivedFile>& files) {
  std::string out;
  struct archive* archive = archive_write_new();
  switch (layout) {
    case ArchiveLayout::kUstar:
      archive_write_set_format_ustar(archive);
      break;
    case ArchiveLayout::kPax:
      archive_write_set_format_pax(archive);
      break;
    case ArchiveLayout::kGnu:
      archive_write_set_format_gnutar(archive);
      break;
    case ArchiveLayout::kV7:
      archive_write_set_format_v7tar(archive);
      break;
    case ArchiveLayout::kZipStored:
    case ArchiveLayout::kZipDeflated:
      archive_write_set_format_zip(archive);
      // The option is addressed to the zip format, so it has to follow the call that selects it.
      archive_write_set_option(archive, "zip", "compression",
                               layout == ArchiveLayout::kZipStored ? "store" : "deflate");
      break;
  }
  // Without this the last block would be padded to the full block size.
  archive_write_set_bytes_in_last_block(archive, 1);
  // Captures nothing, so it converts to the C callback type; the string arrives through the void
  // pointer instead. Returning n reports the whole block as taken.
  const auto append = [](struct archive*, void* to, const void* bytes, size_t n) -> la_ssize_t {
    static_cast<std::string*>(to)->append(static_cast<const char*>(bytes), n);
    return static_cast<la_ssize_t>(n);
  };
  if (archive_write_open(archive, &out, nullptr, append, nullptr) != ARCHIVE_OK)
    throw std::runtime_error(archive_error_string(archive));
  for (const ArchivedFile& file : files) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, file.path.c_str());
    // Needed before the header is written, since a tar header carries the size ahead of the data.
    archive_entry_set_size(entry, static_cast<la_int64_t>(file.bytes.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    if (archive_write_header(archive, entry) != ARCHIVE_OK ||
        archive_write_data(archive, file.bytes.data(), file.bytes.size()) !=
            static_cast<la_ssize_t>(file.bytes.size()))
      throw std::runtime_error(archive_error_string(archive));
    archive_entry_free(entry);
  }
  // Closing writes out what is still buffered and the end of the archive, such as the zip
  // directory, so out is complete only after this.
  archive_write_close(archive);
  archive_write_free(archive);
  return out;
}
