// The phase named by the message of an allocation failure.
#include "util/phase.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// Runs small functions that open nested or successive phases and throw std::bad_alloc, then asks
// ScopedPhase which phase the failure left. The answer is static state that outlives the phases
// and carries over from case to case, so each case must replace the name left by the one before. A
// null answer becomes "(none)", which can be compared as text.
std::string FailedPhase() {
  const char* phase = ScopedPhase::Failed();
  return phase != nullptr ? phase : "(none)";
}

TEST(ScopedPhase, NamesTheInnermostPhaseThatAFailureLeft) {
  const struct {
    const char* what;
    void (*run)();
    std::string named;
  } cases[] = {
      {"inner phase fails",
       [] {
         // Unwinding leaves the inner phase first and then the outer one, which must not overwrite
         // the name.
         const ScopedPhase outer("reading the graph");
         const ScopedPhase inner("cleaning adjacency lists");
         throw std::bad_alloc();
       },
       "cleaning adjacency lists"},
      {"outer phase fails after an inner one ended",
       [] {
         const ScopedPhase outer("reading the graph");
         { const ScopedPhase inner("cleaning adjacency lists"); }
         throw std::bad_alloc();
       },
       "reading the graph"},
      {"a failure caught inside, then one in a later phase",
       [] {
         try {
           const ScopedPhase first("counting triangles");
           throw std::bad_alloc();
         } catch (const std::bad_alloc&) {
         }
         const ScopedPhase second("writing the graph");
         throw std::bad_alloc();
       },
       "writing the graph"},
  };
  for (const auto& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const std::bad_alloc&) {
      EXPECT_EQ(FailedPhase(), c.named) << c.what;
    }
  }
  { const ScopedPhase ended("drawing the picture"); }
  // The last case left "writing the graph" behind; a later phase that ends normally must not let
  // that old name through.
  EXPECT_EQ(FailedPhase(), "(none)") << "a phase that ended without a failure";
}

}  // namespace
