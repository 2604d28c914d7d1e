#include "util/phase.h"

#include <exception>

namespace {
const char* failed_phase = nullptr;
}  // namespace

ScopedPhase::ScopedPhase(const char* name) : name_(name), exceptions_(std::uncaught_exceptions()) {
  failed_phase = nullptr;
}

ScopedPhase::~ScopedPhase() {
  // An exception that leaves the phase unwinds through here; inner phases are
  // left first and keep their name.
  if (std::uncaught_exceptions() > exceptions_ && failed_phase == nullptr) failed_phase = name_;
}

const char* ScopedPhase::Failed() { return failed_phase; }
