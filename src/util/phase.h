#pragma once
// The phase a run is in, for the message of an allocation failure that
// reaches the entry point: "Out of memory while cleaning adjacency lists".
// Phases nest; a failure names the innermost phase that it left. Phases are
// entered and left outside parallel regions.
class ScopedPhase {
 public:
  // `name` completes "Out of memory while ...": a static string.
  explicit ScopedPhase(const char* name);
  ~ScopedPhase();
  ScopedPhase(const ScopedPhase&) = delete;
  ScopedPhase& operator=(const ScopedPhase&) = delete;

  // The innermost phase that the exception in flight, or the last one, left;
  // nullptr if it left none. Entering a phase forgets it.
  static const char* Failed();

 private:
  const char* name_;
  int exceptions_;  // in flight when the phase began
};
