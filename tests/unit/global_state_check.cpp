// Every unit test must leave the process as it found it: the global options
// empty and the format registry holding the built-in formats only, so that no
// test depends on the order the tests run in.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "flags.h"
#include "graph/graph.h"

namespace {

std::set<std::string> FormatNames() {
  std::set<std::string> names;
  for (const auto& entry : Graph::Readers()) names.insert(entry.first);
  for (const auto& entry : Graph::Writers()) names.insert(entry.first);
  return names;
}

class GlobalStateCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { formats_ = FormatNames(); }
  void OnTestEnd(const testing::TestInfo& test) override {
    EXPECT_EQ(flags::input_file + flags::output_file + flags::input_format + flags::output_format,
              "")
        << test.name() << " left global options set";
    EXPECT_EQ(FormatNames(), formats_) << test.name() << " left the format registry changed";
    EXPECT_EQ(NarrowEntryLimit(), kMaxEntries) << test.name() << " left the entry limit lowered";
  }
  std::set<std::string> formats_;
};

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateCheck);
  return true;
}();

}  // namespace
