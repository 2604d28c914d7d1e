// Folder locks: a shared lock keeps exclusive ones out and lets shared ones
// in, an exclusive one keeps both out; a folder named twice is locked once,
// and a folder that cannot be opened is passed over.
#include "io/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace {

// Whether another open of `folder` gets the lock at once.
bool Free(const std::string& folder, int operation) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool free = flock(fd, operation | LOCK_NB) == 0;
  close(fd);
  return free;
}

TEST(FolderLocks, KeepOutWhatTheirKindExcludesUntilReleased) {
  TempDir dir;
  const std::string a = dir / "a", b = dir / "b";
  std::filesystem::create_directory(a);
  std::filesystem::create_directory(b);
  {
    FolderLocks shared({b, a, b, dir / "missing"}, FolderLocks::kShared);
    for (const std::string& folder : {a, b}) {
      EXPECT_FALSE(Free(folder, LOCK_EX)) << folder;
      EXPECT_TRUE(Free(folder, LOCK_SH)) << folder;
    }
    shared.Release();
    EXPECT_TRUE(Free(a, LOCK_EX));
    EXPECT_TRUE(Free(b, LOCK_EX));
  }
  {
    const FolderLocks exclusive({a, a}, FolderLocks::kExclusive);
    EXPECT_FALSE(Free(a, LOCK_SH));
    EXPECT_TRUE(Free(b, LOCK_EX));
  }
  EXPECT_TRUE(Free(a, LOCK_EX));
}

TEST(FolderLocks, TheFolderOfAPath) {
  EXPECT_EQ(FolderOf("name"), ".");
  EXPECT_EQ(FolderOf("/name"), "/");
  EXPECT_EQ(FolderOf("a/b/name"), "a/b");
  EXPECT_EQ(FolderOf("/a/name"), "/a");
}

}  // namespace
