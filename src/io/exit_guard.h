#pragma once
// What a run does when it is ended from outside. SIGINT, SIGTERM and SIGHUP
// remove the temporary files of unfinished outputs, say which signal came and
// exit with 128 + its number. The other signals that end a process and can be
// caught (SIGPIPE, SIGQUIT, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
// SIGPROF) remove them too and then take their default action, so the run
// ends as it would have without the handler; one the run was started with
// ignored stays ignored. A SIGBUS or SIGSEGV on a mapped input (another
// program cut the file short or changed it) removes them and names the file,
// once, however many threads fault. SIGXFSZ is ignored, so that an exceeded
// file-size limit is an ordinary write error. The handlers read fixed tables
// that are filled before an entry is marked live, so they stay
// async-signal-safe whatever a thread is doing.
#include <cstdint>
#include <string>

// Installs the handlers and makes sure that descriptors 0, 1 and 2 are open
// (a closed one is held by /dev/null opened for the wrong direction, so that
// its reads or writes still fail as on a closed descriptor and no file the run
// opens takes its number). Called by main before anything else.
void GuardRun();

// A temporary file to remove if the run is ended by a signal: registered
// before the file is created, dropped once it is renamed or removed. Returns
// the entry's slot; fails when too many are live at once.
int AddTempPath(const std::string& path);
void DropTempPath(int slot);

// Holds the stop signals back for the length of a scope, while files that
// belong together are renamed into place: a signal that comes meanwhile ends
// the run when the scope ends, so that the files are all in place or all
// removed, never some of each. A fault on a mapped input waits for the scope
// too.
class StopSignalsDeferred {
 public:
  StopSignalsDeferred();
  ~StopSignalsDeferred();
  StopSignalsDeferred(const StopSignalsDeferred&) = delete;
  StopSignalsDeferred& operator=(const StopSignalsDeferred&) = delete;
};

// A mapped input, [begin, begin + bytes), for the fault handler. Returns the
// slot, or -1 when the table is full (the mapping then goes unnamed).
int AddMapping(const void* begin, uint64_t bytes, const std::string& name);
void DropMapping(int slot);
