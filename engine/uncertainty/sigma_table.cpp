// The built-in uncertainties and the sigma file.

#include "engine/uncertainty/sigma_table.h"

#include <charconv>
#include <cmath>

#include "engine/import/labels.h"

namespace uncertainty {

namespace {

// The built-in relative 1 sigma, as fractions of the value.
constexpr double kSigmaOfSilica = 0.005;
constexpr double kSigmaOfMajor = 0.01;  // Al2O3, Fe2O3, FeO, total iron, CaO
constexpr double kSigmaOfMinorMajor = 0.02;  // TiO2, MgO, K2O
constexpr double kSigmaOfSodium = 0.03;      // Na2O
constexpr double kSigmaOfMinor = 0.05;       // MnO, P2O5
constexpr double kSigmaOfOther = 0.10;       // every other field

// A relative 1 sigma is written with this sign.
constexpr char kPercentSign = '%';

// The cells of a line: label and 1 sigma.
struct SigmaLine {
  std::string_view label;
  std::string_view sigma;
  bool twoCells = false;
};

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits a line at its last tab, comma or semicolon, else at its last run
// of spaces: a label may hold spaces ("Na2O wt%"), a number never does.
SigmaLine SplitLine(std::string_view line) {
  line = Trimmed(line);
  auto cut = line.find_last_of("\t,;");
  if (cut == std::string_view::npos) cut = line.find_last_of(' ');
  if (cut == std::string_view::npos) return {line, {}, false};
  return {Trimmed(line.substr(0, cut)), Trimmed(line.substr(cut + 1)), true};
}

// Reads "0.05" (absolute) or "1.5%" (relative, as a fraction) into sigma;
// false for anything else.
bool ReadSigma(std::string_view text, Sigma& sigma) {
  const bool relative = !text.empty() && text.back() == kPercentSign;
  if (relative) text = Trimmed(text.substr(0, text.size() - 1));
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end ||
      !std::isfinite(value)) {
    return false;
  }
  sigma.value = relative ? value / 100.0 : value;
  sigma.relative = relative;
  return true;
}

// The slot that label names, -1 for none.
int SlotOfLabel(std::string_view label) {
  const peloran_import::LabelMeaning meaning =
      peloran_import::MeaningOfLabel(label);
  switch (meaning.use) {
    case peloran_import::ColumnUse::kField:
      // A ppm label names a value of another unit: its sigma would not be
      // one of weight %.
      return meaning.inPpm ? -1 : meaning.field;
    case peloran_import::ColumnUse::kTotalIronAsFeO:
      return kTotalIronAsFeOSlot;
    case peloran_import::ColumnUse::kTotalIronAsFe2O3:
      return kTotalIronAsFe2O3Slot;
    default:
      return -1;
  }
}

}  // namespace

SigmaTable DefaultSigmas() {
  SigmaTable table;
  for (Sigma& sigma : table.of) sigma = {kSigmaOfOther, true};
  const auto set = [&table](int slot, double value) {
    table.of[slot] = {value, true};
  };
  set(0, kSigmaOfSilica);  // SiO2
  for (int slot : {2, 3, 4, 7, kTotalIronAsFeOSlot, kTotalIronAsFe2O3Slot}) {
    set(slot, kSigmaOfMajor);  // Al2O3, Fe2O3, FeO, CaO, total iron
  }
  for (int slot : {1, 6, 9}) set(slot, kSigmaOfMinorMajor);  // TiO2, MgO, K2O
  set(8, kSigmaOfSodium);                                    // Na2O
  for (int slot : {5, 10}) set(slot, kSigmaOfMinor);         // MnO, P2O5
  return table;
}

const char* SlotLabel(int slot) {
  if (slot == kTotalIronAsFeOSlot) return "FeOT";
  if (slot == kTotalIronAsFe2O3Slot) return "Fe2O3T";
  return oNames[slot].name;
}

bool ReadSigmaText(std::string_view text, SigmaTable& table,
                   SigmaFault& fault) {
  SigmaTable read = table;
  long lineNumber = 0;
  bool firstLine = true;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    ++lineNumber;
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    const SigmaLine cells = SplitLine(content);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    Sigma sigma;
    const bool number = cells.twoCells && ReadSigma(cells.sigma, sigma);
    const bool header =
        firstLine && cells.twoCells && !number && SlotOfLabel(cells.label) < 0;
    firstLine = false;
    if (header) continue;
    const int slot = SlotOfLabel(cells.label);
    if (slot < 0) {
      fault = {where + "\"" + std::string(cells.label) +
                   "\" names no value of an analysis",
               std::string(cells.label)};
      return false;
    }
    if (!number) {
      fault = {where + "the 1 sigma of " + SlotLabel(slot) +
                   (cells.twoCells ? " (\"" + std::string(cells.sigma) +
                                         "\") is no number: give 0.05 "
                                         "(weight %) or 1.5%"
                                   : " is missing"),
               ""};
      return false;
    }
    if (sigma.value < 0) {
      fault = {where + "the 1 sigma of " + SlotLabel(slot) +
                   " is negative: an uncertainty is 0 or more",
               ""};
      return false;
    }
    read.of[slot] = sigma;
  }
  table = read;
  return true;
}

}  // namespace uncertainty
