// Hints for header labels that are not recognised.

#include "engine/run/label_hints.h"

#include <algorithm>
#include <cctype>

#include "engine/ascii_case.h"
#include "engine/peloran.h"

namespace {

// Labels this long or longer may differ by one character and still get a
// hint; below it every label is one edit from some other.
constexpr std::size_t kShortestEditedLabel = 3;

// The label as matched: spaces around it taken off, capitals, and the
// digit 0 read as the letter O, which oxide labels have and never a zero.
std::string MatchForm(std::string_view label) {
  const auto first = label.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const auto last = label.find_last_not_of(" \t");
  std::string form(label.substr(first, last - first + 1));
  for (char& c : form) {
    c = c == '0'
            ? 'O'
            : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return form;
}

// True when a and b differ by at most one character added, left out or
// changed.
bool WithinOneEdit(const std::string& a, const std::string& b) {
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  if (longer.size() - shorter.size() > 1) return false;
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  if (i == shorter.size()) return true;
  // Past the first difference the rest agrees: one character changed
  // (the same sizes) or one more in the longer label.
  const std::size_t rest = shorter.size() == longer.size() ? i + 1 : i;
  return shorter.compare(rest, std::string::npos, longer, i + 1,
                         std::string::npos) == 0;
}

}  // namespace

std::string LikelyOwnLabel(std::string_view label) {
  const std::string form = MatchForm(label);
  if (form.empty()) return "";
  for (int i = 0; i < numAnalysedFields; ++i) {
    if (form == MatchForm(oNames[i].name)) return oNames[i].name;
  }
  if (form.size() < kShortestEditedLabel) return "";
  for (int i = 0; i < numAnalysedFields; ++i) {
    const std::string known = MatchForm(oNames[i].name);
    if (known.size() >= kShortestEditedLabel && WithinOneEdit(form, known)) {
      return oNames[i].name;
    }
  }
  return "";
}

std::string ZeroForOWarning(std::string_view label, std::string_view meant,
                            int column) {
  return "\"" + std::string(label) + "\" is no label the program reads: \"" +
         std::string(meant) + "\" with a zero for the letter O? Column " +
         std::to_string(column) + " is not used";
}

std::string ZeroForO(std::string_view label, std::string_view hint) {
  if (label.find('0') == std::string_view::npos) return "";
  std::string letters(label);
  std::replace(letters.begin(), letters.end(), '0', 'O');
  return EqualsIgnoringCase(letters, hint) ? letters : "";
}
