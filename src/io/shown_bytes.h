#pragma once
// Bytes of an input as messages quote them: each control byte (below 0x20,
// and 0x7f) shown as '?'. A message is printed as a C string, so a NUL would
// cut it short, and the other control bytes would steer the terminal.
#include <string>
#include <string_view>

inline std::string ShownBytes(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}
