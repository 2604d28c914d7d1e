/*
 * Opens each folder, sorts the descriptors by folder identity, then takes one flock per distinct
 * folder and keeps it until its descriptor is closed.
 */
#include "io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/x" the slash is at 0 and substr(0, 0) would be empty, hence the "/"; "a/b/c" gives
  // "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

FolderLocks::FolderLocks(const std::vector<std::string>& folders, Kind kind) {
  struct Opened {
    dev_t device;
    ino_t inode;
    int fd;
  };
  std::vector<Opened> opened;
  for (const std::string& folder : folders) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) != 0) {
      close(fd);
      continue;
    }
    opened.push_back({st.st_dev, st.st_ino, fd});
  }
  // Sorting also puts two spellings of one folder, such as "out" and "./out", side by side, which
  // the repeat check below relies on.
  std::sort(opened.begin(), opened.end(), [](const Opened& a, const Opened& b) {
    return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
  });
  for (size_t i = 0; i < opened.size(); ++i) {
    const bool repeat =
        i > 0 && opened[i].device == opened[i - 1].device && opened[i].inode == opened[i - 1].inode;
    if (repeat) {
      close(opened[i].fd);  // a second lock of the folder would wait for the first
      continue;
    }
    // Only an interrupted wait is retried; after another error the descriptor is kept without a
    // lock.
    while (flock(opened[i].fd, kind == kExclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
    }
    fds_.push_back(opened[i].fd);
  }
}

void FolderLocks::Release() {
  for (const int fd : fds_) close(fd);  // closing the only descriptor releases its lock
  // Emptied so that the destructor, after an explicit Release(), does not close numbers that other
  // files may have taken since.
  fds_.clear();
}
