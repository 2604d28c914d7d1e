/*
 * Holds the global option values with their defaults, and derives answers from them afresh on each
 * call, so ask only once the options are set.
 */
#include "flags.h"

namespace flags {
std::string input_file;
std::string output_file;
std::string input_format;
std::string output_format;
uint64_t threads = 0;
bool lines = false;
bool quiet = false;
bool compact = false;
bool names = false;
bool header = false;
std::string save_ids;
bool json = false;
std::string member;
uint64_t memory = 0;
std::string temp_dir;

bool LineMode() { return lines || names || header; }

// The order of the tests decides: with names and compact both set, the result is --names.
std::string FirstLineReaderOption() {
  if (lines) return "--lines";
  if (names) return "--names";
  if (header) return "--header";
  if (compact) return "--compact";
  if (!save_ids.empty()) return "--save-ids";
  return "";
}

}  // namespace flags
