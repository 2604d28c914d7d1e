#pragma once
// The readers' warnings about their input. A run with several sub-commands
// reads its input once for each; what a reader noticed is said once a run.
#include <string>

// Writes "Warning: TEXT\n" to standard error, unless this run has written it
// already. TEXT names the input, so each input is warned of once.
void WarnOnceThisRun(const std::string& text);

// A new run starts (the command line is built): every warning may come again.
void ForgetInputWarnings();
