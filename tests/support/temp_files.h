#pragma once
// The temporary files that a process holds for outputs in a folder, by either
// of the writer's two ways: files without a name that it holds open (O_TMPFILE;
// the kernel shows them as "<folder>/#<inode> (deleted)"), read through its
// descriptor links (one for each file, however many descriptors it has), and
// hidden names ".<name>.<pid>.<n>.tmp" in the folder.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string> TempFilesOf(pid_t pid, const std::string& folder) {
  std::vector<std::string> paths;
  std::set<std::pair<dev_t, ino_t>> seen;
  const std::string real_folder = std::filesystem::canonical(folder).string();
  const std::string deleted = " (deleted)";
  std::error_code error;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    char target[PATH_MAX];
    const ssize_t length = readlink(entry.path().c_str(), target, sizeof target);
    if (length <= 0) continue;
    const std::string link(target, static_cast<size_t>(length));
    if (link.compare(0, real_folder.size() + 2, real_folder + "/#") == 0 &&
        link.size() > deleted.size() &&
        link.compare(link.size() - deleted.size(), deleted.size(), deleted) == 0) {
      struct stat st;
      if (stat(entry.path().c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second)
        paths.push_back(entry.path().string());
    }
  }
  const std::string marker = "." + std::to_string(pid) + ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && name.find(marker) != std::string::npos && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0)
      paths.push_back(entry.path().string());
  }
  return paths;
}
