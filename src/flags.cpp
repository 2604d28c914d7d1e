#include "flags.h"

namespace flags {
std::string input_file;
std::string output_file;
std::string input_format;
std::string output_format;
uint64_t threads = 0;
bool lines = false;
bool quiet = false;

}  // namespace flags
