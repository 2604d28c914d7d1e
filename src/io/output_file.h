#pragma once
// An output file that appears whole or not at all. A name that stands for a
// regular file, or for none yet, is written to a new temporary file in the
// same folder (through symlinks: the folder of the file they lead to) and put
// in its place once every byte is written and the file is closed; an error, a
// refusal or a signal removes the temporary file, and the old file stays as
// it was. The temporary file has no name where the file system allows it
// (O_TMPFILE), so that nothing is left of it whatever ends the run, even
// SIGKILL; it is given a hidden name beside its target (".<name>.<pid>.<n>.tmp")
// only to be renamed over it. Where the file system refuses files without a
// name it has that hidden name from the start. A later run writing the same
// target removes such names left by processes that no longer exist.
// Anything else (a terminal, a pipe, a socket, /dev/null), through any name
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N), is opened and written directly.
#include <cstdio>
#include <string>
#include <vector>

class OutputFile {
 public:
  // Refuses an input of this run (RefuseInputAsOutput) and a descriptor link
  // to a deleted file, then creates the temporary file (with the mode of the
  // file it replaces, or 0666 less the umask) or opens the file. Fails with
  // "<system text>: outfile" and a second line, "<name>: <what happened>;
  // <what to do>".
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

  // A written temporary file waiting to be put in place.
  struct Written {
    std::string name, final_path;
    std::string temp_path;  // empty for a file without a name
    int temp_slot = -1;     // its entry in the signal handlers' table
    int fd = -1;            // a file without a name, held open until it is linked
  };

 private:
  void Discard();

  Written file_;
  std::FILE* stream_ = nullptr;
};

// The outputs of one command put in place together: the renames of the
// outputs committed while it lives are held back, so that files that belong
// together (a data folder, a picture and its node count, a graph and its
// labels or ids) replace the old ones together at its Commit(), after all
// were written, under a lock on each of their folders (io/folder_lock.h).
// Left without Commit() it removes them all. One batch at a time; a batch
// made inside another hands its files to the outer one.
class OutputBatch {
 public:
  // `outputs`: the names the command will write, as the user gave them (an
  // empty one is standard output). Two that stand for one file are refused
  // before anything is written: "Two outputs of this run are the same file:
  // <a> and <b>", and a second line saying what to do.
  explicit OutputBatch(const std::vector<std::string>& outputs = {});
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  void Commit();

 private:
  friend class OutputFile;
  std::vector<OutputFile::Written> pending_;
  OutputBatch* previous_;
};

// Makes every temporary file a named one from the start, as on a file system
// without O_TMPFILE, for the tests of that path.
void UseNamedTempFilesForTesting(bool named);
