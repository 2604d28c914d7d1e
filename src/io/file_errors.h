#pragma once
// The line that follows the system's text when a file cannot be opened:
// "<name>: <what happened>; <what to do>", in plain words, the name as the
// user gave it. The first line of each such message keeps its old form.
#include <sys/stat.h>

#include <cerrno>
#include <string>

// The problems a read and a write share: the path itself is wrong.
inline std::string PathProblem(int error) {
  switch (error) {
    case ENOTDIR:
      return "a part of the path before the file name is not a folder; check the path";
    case EISDIR:
      return "a folder, not a file; name a file in it";
    case ELOOP:
      return "its symbolic links go round in a loop; mend the link";
    case ENAMETOOLONG:
      return "the name is too long; give a shorter path";
    default:
      return "";
  }
}

// A file the run reads.
inline std::string CannotRead(int error, const std::string& name) {
  std::string problem = PathProblem(error);
  if (problem.empty()) {
    if (error == ENOENT)
      problem = "there is no such file; check the name and the folder it is in";
    else if (error == EACCES || error == EPERM)
      problem = "this user may not read it; check the permissions of the file and its folders";
    else
      problem = "the file cannot be opened; check that it is a readable file";
  }
  return name + ": " + problem;
}

// Whether the folder that would hold the file `name` is there.
inline bool FolderExists(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file the run writes (or the temporary file beside it).
inline std::string CannotWrite(int error, const std::string& name) {
  std::string problem = PathProblem(error);
  if (problem.empty()) {
    if (error == ENOENT && !FolderExists(name))
      problem = "its folder does not exist; create the folder or name a file in another one";
    else if (error == EACCES || error == EPERM)
      problem =
          "this user may not write the file or create files in its folder; check their "
          "permissions or write elsewhere";
    else if (error == EROFS)
      problem = "the file system is read-only; write the file elsewhere";
    else if (error == ENOSPC || error == EDQUOT)
      problem = "there is no space left; free some or write the file elsewhere";
    else
      problem = "the file cannot be created; check the file and its folder";
  }
  return name + ": " + problem;
}
