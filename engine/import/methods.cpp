// The ranks of the analytical methods.

#include "engine/import/methods.h"

#include <array>
#include <string>

#include "engine/ascii_case.h"

namespace peloran_import {
namespace {

// A word of a method text and the rank it gives.  Exports write a method
// by its abbreviation, often with the instrument in parentheses ("EMP
// (EPMA)") or a prefix ("ICP-AES"); OES is the same emission spectrometry
// as AES.
struct MethodWord {
  std::string_view word;
  int rank;
};
constexpr std::array<MethodWord, 11> kMethodWords = {{
    {"XRF", 0},
    {"EDXRF", 0},
    {"WDXRF", 0},
    {"WET", 1},
    {"EMP", 2},
    {"EPMA", 2},
    {"AES", 3},
    {"OES", 3},
    {"ICPAES", 3},
    {"ICPOES", 3},
    {"AAS", 4},
}};

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

int MethodRank(std::string_view method) {
  std::string upper;
  for (char c : method) upper += UpperAscii(c);
  // The best rank of the words of the text: "XRF; ICP-MS" is an XRF value.
  int best = kUnlistedMethodRank;
  std::size_t start = 0;
  while (start < upper.size()) {
    while (start < upper.size() && !IsWordCharacter(upper[start])) ++start;
    std::size_t end = start;
    while (end < upper.size() && IsWordCharacter(upper[end])) ++end;
    const std::string_view word(upper.data() + start, end - start);
    for (const MethodWord& known : kMethodWords) {
      if (word == known.word && known.rank < best) best = known.rank;
    }
    start = end;
  }
  return best;
}

}  // namespace peloran_import
