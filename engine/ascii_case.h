// Letter case of ASCII text, as labels, oxide names and the words of cells
// are compared: only the 26 Latin letters have a case; every other byte
// (UTF-8 among them) stands as it is.
#ifndef PELORAN_ENGINE_ASCII_CASE_H_
#define PELORAN_ENGINE_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

// The capital of an ASCII letter; any other byte as it is.
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when a and b are the same text but for the case of their ASCII
// letters: "sio2" and "SiO2".
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

#endif  // PELORAN_ENGINE_ASCII_CASE_H_
