#pragma once
// Advisory locks (flock) on the folders that hold a run's files: a batch of
// outputs is put in place under an exclusive lock on each of its folders, and
// a reader that maps several files of a folder holds a shared one meanwhile,
// so that the files it maps come from one run. Folders are locked in one
// order (device, then inode), so runs that lock several never wait in a
// circle. A folder that cannot be opened or locked is passed over: the files
// in it then fail or pass as they would without the lock.
#include <string>
#include <vector>

// The folder that holds `path`: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

class FolderLocks {
 public:
  enum Kind { kShared, kExclusive };
  // Waits for each lock; a folder named twice is locked once.
  FolderLocks(const std::vector<std::string>& folders, Kind kind);
  ~FolderLocks() { Release(); }
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;

  void Release();

 private:
  std::vector<int> fds_;
};
