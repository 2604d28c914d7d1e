#pragma once
// An output file that appears whole or not at all. A name that stands for a
// regular file, or for none yet, is written to a new temporary file in the
// same folder (through symlinks: the folder of the file they lead to) and
// renamed over it once every byte is written and the file is closed; an
// error, a refusal or a signal removes the temporary file, and the old file
// stays as it was. Anything else (a terminal, a pipe, /dev/null) is opened
// and written directly.
#include <cstdio>
#include <string>
#include <vector>

class OutputFile {
 public:
  // Refuses an input of this run (RefuseInputAsOutput), then creates the
  // temporary file (exclusively, with the mode of the file it replaces, or
  // 0666 less the umask) or opens the file. Fails with "<system text>: outfile"
  // and a second line, "<name>: <what happened>; <what to do>".
  explicit OutputFile(const std::string& name);
  // A file not committed is closed, and a temporary file removed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* stream() const { return stream_; }
  // Closes the stream and puts the file in place: at once, or at the commit
  // of the live OutputBatch. Fails with "<system text>: close of <name>" or
  // "<system text>: rename to <name>", the temporary file removed.
  void Commit();

 private:
  void Discard();

  std::string name_;
  std::string final_path_;  // the file renamed over: name_ with its symlinks followed
  std::string temp_path_;   // empty when written directly
  int temp_slot_ = -1;
  std::FILE* stream_ = nullptr;
};

// Holds back the renames of the outputs committed while it lives, so that
// files that belong together (a data folder, a picture and its node count)
// replace the old ones together at its Commit(), after all were written. Left
// without Commit() it removes them all. One batch at a time.
class OutputBatch {
 public:
  OutputBatch();
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  void Commit();

 private:
  friend class OutputFile;
  struct Pending {
    std::string name, temp_path, final_path;
    int temp_slot;
  };
  std::vector<Pending> pending_;
  OutputBatch* previous_;
};
