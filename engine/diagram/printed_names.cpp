// The printed spelling of the root names.

#include "engine/diagram/printed_names.h"

namespace diagram {

namespace {

// The program's texts that print otherwise, and how they print.  Every
// other root name of the rules is already the IUGS spelling in sentence
// case.
struct Spelling {
  std::string_view program;
  std::string_view printed;
};
constexpr Spelling kSpellings[] = {
    {"PicroBasalt", "Picrobasalt"},
    {"Basaltic Andesite", "Basaltic andesite"},
    {kConditionalMelilitite, kMelilitite},
    // The lists of names of the fields that hold two.
    {"Trachyte, Trachydacite", "Trachyte, trachydacite"},
    {"Tephrite, Basanite", "Tephrite, basanite"},
};

}  // namespace

std::string PrintedName(std::string_view rootName) {
  for (const Spelling& spelling : kSpellings) {
    if (spelling.program == rootName) return std::string(spelling.printed);
  }
  return std::string(rootName);
}

std::string_view ResolvedRootName(std::string_view rootName,
                                  double normKalsilite) {
  if (rootName != kConditionalMelilitite) return rootName;
  return normKalsilite > 0 ? kFoidite : kMelilitite;
}

}  // namespace diagram
