/*
 * Names the files of data folders, creates the folders, and writes and maps their raw arrays,
 * which carry no header. Both writers follow one order: a ChangeOutputFile is opened on the path,
 * writeBytes() fills it, and Close() ends it.
 */
#include "io/data_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "io/output.h"

std::vector<std::string> DegeneracyFolderFiles(const std::string& folder) {
  return {folder + degen_order_file, folder + rev_degen_order_file, folder + kcoresize_file};
}

std::vector<std::string> DrawingFolderFiles(const std::string& folder) {
  return {folder + n_file, folder + xs_file, folder + ys_file, folder + color_position_file,
          folder + edge_info_file};
}

void CreateFolder(const std::string& path) {
  if (path.empty()) throw std::runtime_error("No such file or directory: create folder ''");
  // Every prefix that ends before a '/' is a level, then the whole path.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    // For "/a/b" the levels are "/a" and "/a/b": the search starts at 1, past the root. At npos,
    // substr() gives the whole path.
    const std::string level = path.substr(0, end);
    if (mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)
      throw std::runtime_error(std::string(std::strerror(errno)) + ": create folder " + path);
    if (end == std::string::npos) break;
  }
  struct stat st;
  // EEXIST also comes when a plain file has the name, so the final path is checked to be a folder.
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error(std::string(std::strerror(ENOTDIR)) + ": create folder " + path);
}

void WriteArrayFile(const std::string& path, const void* data, uint64_t bytes) {
  ChangeOutputFile output(path);
  writeBytes(data, bytes);
  output.Close();
}

void WriteWidenedArrayFile(const std::string& path, Span<uint32_t> values) {
  ChangeOutputFile output(path);
  constexpr uint64_t kBlock = 4096;
  uint64_t block[kBlock];
  // 10000 values go out as blocks of 4096, 4096 and 1808; an empty span writes nothing and leaves
  // an empty file.
  for (uint64_t start = 0; start < values.size(); start += kBlock) {
    const uint64_t count = std::min<uint64_t>(kBlock, values.size() - start);
    std::copy_n(values.begin() + start, count, block);
    writeBytes(block, count * sizeof(uint64_t));
  }
  output.Close();
}

uint64_t ReadCountFile(const std::string& path) {
  const MemoryMappedFile file(path);
  return file.data<uint64_t>()[0];
}

std::optional<MemoryMappedFile> MapArrayFile(const std::string& path) {
  struct stat st;
  // mmap() refuses a length of zero, so emptiness is settled first. A path that stat() cannot read
  // goes on to MemoryMappedFile.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) return std::nullopt;
  return MemoryMappedFile(path);
}
