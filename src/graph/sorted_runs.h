#pragma once
// The external sort of a pair list that memory cannot hold: each full buffer
// of pairs is sorted and its repeats dropped on the threads, a part a thread,
// and each part written as one sorted run to a temporary file of the runs'
// folder. The files have no name (O_TMPFILE) where the file system allows it,
// else a hidden one that is removed as soon as the file is open (the signal
// handlers remove it in between), so that they vanish when the run ends,
// however it ends. graph/run_merge.h merges the runs into the lists.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/pair_buffer.h"

class SortedRuns {
 public:
  // A sorted run: `pairs` pairs, ascending by (first, second), each once,
  // from the start of the file `fd`.
  struct Run {
    int fd;
    uint64_t pairs;
  };

  explicit SortedRuns(std::string folder) : folder_(std::move(folder)) {}
  ~SortedRuns();
  SortedRuns(const SortedRuns&) = delete;
  SortedRuns& operator=(const SortedRuns&) = delete;

  // Sorts the pairs, drops their repeats, writes them as runs and empties the
  // buffer, which keeps its capacity for the next pairs.
  void Add(PairBuffer& pairs);

  const std::vector<Run>& runs() const { return runs_; }
  bool empty() const { return runs_.empty(); }
  const std::string& folder() const { return folder_; }

  // A new temporary file in the folder, open for reading and writing, gone
  // when closed.
  int NewFile() const;
  // Makes every temporary file a named one, as on a file system without
  // O_TMPFILE, for the tests of that path.
  static void UseNamedFilesForTesting(bool named);
  // The refusal of a failed write or read of a temporary file (errno `error`):
  // "No space left on device: <folder>" and a line saying what to do.
  [[noreturn]] void Refuse(int error) const;

 private:
  std::string folder_;
  std::vector<Run> runs_;
};

// Reads `bytes` from `offset` of the file, or refuses as SortedRuns::Refuse.
void ReadRunBytes(const SortedRuns& runs, int fd, void* to, uint64_t bytes, uint64_t offset);
