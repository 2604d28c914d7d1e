#pragma once
// The readers' warnings about their input. A run with several sub-commands
// reads its input once for each; what a reader noticed is said once a run.
#include <string>

// Writes "Warning: TEXT\n" to standard error, unless this run has given a
// warning of this `kind` about the input called `input` already.
void WarnOnceThisRun(const std::string& kind, const std::string& input, const std::string& text);

// A new run starts (the command line is built): every warning may come again.
void ForgetInputWarnings();
