/*
 * Maps a whole file for reading and owns the mapping, its descriptor and its slot in the SIGBUS
 * handler's table until destruction. The constructor turns each failure into a two-line message,
 * and the destructor undoes its steps.
 */
#include "io/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/exit_guard.h"
#include "io/file_errors.h"
#include "io/run_inputs.h"

MemoryMappedFile::MemoryMappedFile(const std::string& filename)
    : name_(filename.empty() ? "''" : filename) {
  struct stat st;
  if (stat(filename.c_str(), &st) != 0) {
    const int error = errno;
    throw std::runtime_error(std::string(std::strerror(error)) +
                             ": stat(filename.c_str(), &st) == 0\n" + CannotRead(error, name_));
  }
  size_ = static_cast<uint64_t>(st.st_size);
  fd_ = open(filename.c_str(), O_RDONLY | O_CLOEXEC);
  // Kept now because the mmap below fails too after a failed open and overwrites errno.
  const int open_error = errno;
  // An open failure, an empty file and a folder all end here: mapping an
  // invalid descriptor or zero bytes is refused.
  void* mapped = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) {
    std::string problem;
    if (fd_ < 0) {
      problem = CannotRead(open_error, name_);
    } else {
      // Read before close(), which may change errno. The descriptor is closed by hand, as no
      // destructor runs for a constructor that throws.
      const int error = errno;
      close(fd_);
      if (S_ISDIR(st.st_mode))
        problem = CannotRead(EISDIR, name_);
      else if (S_ISREG(st.st_mode) && size_ == 0)
        problem = name_ + ": the file is empty; name the file that holds the data";
      else
        problem = name_ + ": " + std::strerror(error) +
                  "; this file cannot be mapped, copy it into a regular file and name that";
    }
    throw std::runtime_error("data_ != MAP_FAILED\n" + problem);
  }
  data_ = static_cast<const unsigned char*>(mapped);
  mapping_slot_ = AddMapping(data_, size_, name_);
  NoteRunInput(fd_, true);
}

MemoryMappedFile::MemoryMappedFile(MemoryMappedFile&& other) noexcept
    : name_(std::move(other.name_)),
      size_(other.size_),
      data_(other.data_),
      fd_(other.fd_),
      mapping_slot_(other.mapping_slot_) {
  // With these three reset, the destructor of the moved-from object neither unmaps nor closes what
  // now belongs to this one.
  other.data_ = nullptr;
  other.fd_ = -1;
  other.mapping_slot_ = -1;
}

MemoryMappedFile::~MemoryMappedFile() {
  // The slot goes first, so the table never lists an address range already unmapped.
  DropMapping(mapping_slot_);
  if (data_ != nullptr) munmap(const_cast<unsigned char*>(data_), size_);
  if (fd_ >= 0) close(fd_);
}

// Reached from data<T>(): 10 bytes read as 4-byte entries leave 2 over and throw, while 12 bytes
// give 3 entries.
void MemoryMappedFile::ThrowPartialElement(uint64_t element_bytes) const {
  throw std::runtime_error("size_ % sizeof(T) == 0\n" + name_ + ": " + std::to_string(size_) +
                           " bytes, not a whole number of " + std::to_string(element_bytes) +
                           "-byte entries; the file is cut short or of another kind, write it "
                           "again or name the right one");
}
