// The line rule of --lines against a plain oracle that splits the text into
// lines and fields with strings (record_oracles.h): the scanner fed in pieces
// that cut lines anywhere gives the records and the error of the oracle. The
// readers of the engine are checked in read_records_test.cpp.
#include "records/line_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "graph/graph.h"
#include "record_oracles.h"

namespace {

// Every cut of the input into pieces gives the records of the whole text.
TEST(LineRecords, ScannerFedInPiecesGivesTheRecordsOfTheOracle) {
  std::mt19937 random(17);
  const std::string name = "g.el";
  for (int round = 0; round < 400; ++round) {
    const std::string text = RandomLines(random, 1 + round % 30, round % 3 == 0 ? 6 : 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (const int width : {2, 3}) {
      const Outcome expected = ReadLinesByOracle(text, width, name);
      Outcome got;
      try {
        LineRecordScanner scanner(width, kMaxNodeId + 1, 0, name);
        const auto keep = [&](uint64_t u, uint64_t v) {
          if (u == v) {
            ++got.self_loops;
            return;
          }
          got.pairs.emplace_back(std::min(u, v), std::max(u, v));
          got.max_id = std::max(got.max_id, std::max(u, v));
        };
        for (size_t at = 0; at < text.size();) {
          const size_t length = std::min<size_t>(text.size() - at, random() % 6);
          scanner.Feed(bytes + at, bytes + at + length, keep);
          at += length;
        }
        scanner.Finish(keep);
      } catch (const std::runtime_error& e) {
        got.error = e.what();
      }
      std::sort(got.pairs.begin(), got.pairs.end());
      got.progress = expected.progress;
      if (!got.error.empty()) got.self_loops = 0;
      ASSERT_EQ(got, expected) << "width " << width << " text '" << text << "'";
    }
  }
}

}  // namespace
