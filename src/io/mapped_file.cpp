#include "io/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {
// The descriptors of the files mapped now; each stays open while mapped.
std::vector<int>& MappedDescriptors() {
  static std::vector<int> descriptors;
  return descriptors;
}
}  // namespace

void RefuseMappedOutput(const std::string& name) {
  struct stat output;
  if (stat(name.c_str(), &output) != 0) return;  // a new file maps nothing
  for (const int fd : MappedDescriptors()) {
    struct stat mapped;
    if (fstat(fd, &mapped) == 0 && mapped.st_dev == output.st_dev && mapped.st_ino == output.st_ino)
      throw std::runtime_error("Cannot write " + name +
                               ": it is read in place as an input of this run");
  }
}

MemoryMappedFile::MemoryMappedFile(const std::string& filename) {
  struct stat st;
  if (stat(filename.c_str(), &st) != 0)
    throw std::runtime_error(std::string(std::strerror(errno)) +
                             ": stat(filename.c_str(), &st) == 0");
  size_ = static_cast<uint64_t>(st.st_size);
  fd_ = open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  // An open failure, an empty file and a folder all end here: mapping an
  // invalid descriptor or zero bytes is refused.
  void* mapped = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) {
    if (fd_ >= 0) close(fd_);
    throw std::runtime_error("data_ != MAP_FAILED");
  }
  data_ = static_cast<const unsigned char*>(mapped);
  MappedDescriptors().push_back(fd_);
}

MemoryMappedFile::MemoryMappedFile(MemoryMappedFile&& other) noexcept
    : size_(other.size_), data_(other.data_), fd_(other.fd_) {
  other.data_ = nullptr;
  other.fd_ = -1;
}

MemoryMappedFile::~MemoryMappedFile() {
  if (data_ != nullptr) munmap(const_cast<unsigned char*>(data_), size_);
  if (fd_ >= 0) {
    std::vector<int>& descriptors = MappedDescriptors();
    descriptors.erase(std::find(descriptors.begin(), descriptors.end(), fd_));
    close(fd_);
  }
}
