// Readable test failures for Text: printable ASCII as itself, every other byte as \xNN, and the
// absent text told from the empty one. Test-only; GoogleTest finds PrintTo by argument lookup.
#pragma once

#include <ostream>

#include "text/text.h"

inline void PrintTo(const Text& t, std::ostream* os) {
  if (t.absent()) {
    *os << "(absent)";
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  *os << '"';
  for (unsigned char c : t.view()) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      *os << static_cast<char>(c);
    } else {
      *os << "\\x" << kHex[c >> 4] << kHex[c & 15];
    }
  }
  *os << '"';
}
