// Label matching: the unit and method are taken off, then the stem is
// looked up among the fields, their synonyms, the total-iron labels, the
// trace elements given in ppm and the name columns.

#include "engine/import/labels.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "engine/ascii_case.h"
#include "engine/peloran.h"

namespace peloran_import {
namespace {

// ppm is a millionth, weight % a hundredth.
constexpr double kWeightPercentPerPpm = 1e-4;

// A stem that names an oxide field in weight %, a synonym included.
struct OxideStem {
  const char* stem;
  int field;
};

// Field indices in oNames order.
enum Field : int {
  kSiO2,
  kTiO2,
  kAl2O3,
  kFe2O3,
  kFeO,
  kMnO,
  kMgO,
  kCaO,
  kNa2O,
  kK2O,
  kP2O5,
  kH2OPlus,
  kH2OMinus,
  kCO2,
  kOther,
  kZrO2,
  kCr2O3,
  kV2O3,
  kNiO,
  kCoO,
  kBaO,
  kSrO,
  kRb2O,
  kF,
  kCl,
  kS
};

constexpr std::array<OxideStem, 32> kOxideStems = {{
    {"SIO2", kSiO2},
    {"TIO2", kTiO2},
    {"AL2O3", kAl2O3},
    {"FE2O3", kFe2O3},
    {"FEO", kFeO},
    {"MNO", kMnO},
    {"MGO", kMgO},
    {"CAO", kCaO},
    {"NA2O", kNa2O},
    {"K2O", kK2O},
    {"P2O5", kP2O5},
    {"H2O+", kH2OPlus},
    {"H2OP", kH2OPlus},
    {"H2O_P", kH2OPlus},
    {"H2O_PLUS", kH2OPlus},
    {"H2O-", kH2OMinus},
    {"H2OM", kH2OMinus},
    {"H2O_M", kH2OMinus},
    {"H2O_MINUS", kH2OMinus},
    {"CO2", kCO2},
    {"OTHER", kOther},
    {"ZRO2", kZrO2},
    {"CR2O3", kCr2O3},
    {"V2O3", kV2O3},
    {"NIO", kNiO},
    {"COO", kCoO},
    {"BAO", kBaO},
    {"SRO", kSrO},
    {"RB2O", kRb2O},
    {"F", kF},
    {"CL", kCl},
    {"S", kS},
}};

// A trace element whose oxide is a field; element weight % times
// oxidePerElement is the oxide's weight %.  Without a unit its values are
// taken as ppm, as geochemical tables give trace elements.
struct TraceStem {
  const char* stem;
  int field;
  double oxidePerElement;
};

constexpr std::array<TraceStem, 8> kTraceStems = {{
    {"ZR", kZrO2, molWt_ZrO2 / atWt_Zr},
    {"CR", kCr2O3, molWt_Cr2O3 / atWt_Cr},
    {"V", kV2O3, molWt_V2O3 / atWt_V},
    {"NI", kNiO, molWt_NiO / atWt_Ni},
    {"CO", kCoO, molWt_CoO / atWt_Co},
    {"BA", kBaO, molWt_BaO / atWt_Ba},
    {"SR", kSrO, molWt_SrO / atWt_Sr},
    {"RB", kRb2O, molWt_Rb2O / atWt_Rb},
}};

constexpr std::array<const char*, 8> kTotalFeOStems = {
    "FEOT", "FEO*", "FEOTOT", "FEOTOTAL", "FEO_T", "FEO_TOT", "FEOT*", "FET"};
constexpr std::array<const char*, 6> kTotalFe2O3Stems = {
    "FE2O3T", "FE2O3*", "FE2O3TOT", "FE2O3TOTAL", "FE2O3_T", "FE2O3_TOT"};
constexpr std::array<const char*, 3> kVolatileStems = {"LOI", "H2O", "H2OT"};

// Name columns, best first.
constexpr std::array<const char*, 5> kNameStems = {
    "SAMPLE NAME", "SAMPLE ID", "SAMPLE", "NAME", "SPECIMEN"};

// Rock-type columns, best first: GEOROC's ROCK TYPE (PLU, VOL, MET ...),
// a spreadsheet's, EarthChem's TYPE (VOLCANIC, PLUTONIC, METAMORPHIC ...).
constexpr std::array<const char*, 3> kRockTypeStems = {"ROCK TYPE", "ROCKTYPE",
                                                       "TYPE"};

// Method columns: EarthChem's METHOD, which tells the rows of one sample
// apart, and a spreadsheet's.
constexpr std::array<const char*, 5> kMethodStems = {
    "METHOD", "ANALYTICAL METHOD", "ANALYSIS METHOD", "TECHNIQUE",
    "ANALYTICAL TECHNIQUE"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The unit that text (in capitals) names, with spaces and points ignored:
// "WT%", "WT.%", "WT. %", "%" and "PPM"; kOther for anything else.
LabelUnit UnitOf(std::string_view text) {
  std::string squeezed;
  for (char c : text) {
    if (c != ' ' && c != '.') squeezed += c;
  }
  if (squeezed == "WT%" || squeezed == "%" || squeezed == "WEIGHT%") {
    return LabelUnit::kWeightPercent;
  }
  if (squeezed == "PPM") return LabelUnit::kPpm;
  return LabelUnit::kOther;
}

// Takes a trailing group in brackets or parentheses off label, nested
// groups included, and returns its content and closing character; false
// when label does not end in a whole group.
bool TakeTrailingGroup(std::string& label, std::string& content, char& close) {
  if (label.empty()) return false;
  close = label.back();
  if (close != ')' && close != ']') return false;
  const char open = close == ')' ? '(' : '[';
  int depth = 0;
  for (std::size_t i = label.size(); i-- > 0;) {
    if (label[i] == close) ++depth;
    if (label[i] == open && --depth == 0) {
      content = label.substr(i + 1, label.size() - i - 2);
      label.erase(i);
      while (!label.empty() && IsBlank(label.back())) label.pop_back();
      return true;
    }
  }
  return false;
}

// Takes a unit written after the stem ("_WT%", " ppm", "wt%") off label.
LabelUnit TakeUnitSuffix(std::string& label) {
  static constexpr std::array<const char*, 6> kSuffixes = {
      "WT%", "WT.%", "WT. %", "WT %", "PPM", "%"};
  for (const char* suffix : kSuffixes) {
    const std::string_view s(suffix);
    if (label.size() <= s.size() ||
        label.compare(label.size() - s.size(), s.size(), s) != 0) {
      continue;
    }
    // "H2O%" is no unit suffix of the stem "H2O": a unit written after the
    // stem is set off by a space or an underscore, except the plain %.
    std::string stem = label.substr(0, label.size() - s.size());
    const bool setOff = IsBlank(stem.back()) || stem.back() == '_';
    if (!setOff && s != "%") continue;
    while (!stem.empty() && (IsBlank(stem.back()) || stem.back() == '_')) {
      stem.pop_back();
    }
    if (stem.empty()) continue;
    label = stem;
    return UnitOf(s);
  }
  return LabelUnit::kNone;
}

template <std::size_t N>
bool OneOf(const std::string& stem, const std::array<const char*, N>& list) {
  for (const char* s : list) {
    if (stem == s) return true;
  }
  return false;
}

// The rank of a stem among stems, underscores read as spaces; -1 for none.
template <std::size_t N>
int Priority(const std::string& stem, const std::array<const char*, N>& stems) {
  std::string words;
  for (char c : stem) words += c == '_' ? ' ' : c;
  for (std::size_t i = 0; i < stems.size(); ++i) {
    if (words == stems[i]) return static_cast<int>(i);
  }
  return -1;
}

// The meaning of a stem given with unit, once the groups are off.
void MatchStem(LabelMeaning& m, bool totalMarker) {
  const bool unitless = m.unit == LabelUnit::kNone;
  const bool weightPercent = unitless || m.unit == LabelUnit::kWeightPercent;
  const bool ppm = m.unit == LabelUnit::kPpm;
  m.inPpm = ppm;
  const double scale = ppm ? kWeightPercentPerPpm : 1.0;
  if (m.unit == LabelUnit::kOther) return;

  // 1. Total iron: a stem of its own, or FeO or Fe2O3 marked "(T)".
  if (OneOf(m.stem, kTotalFeOStems) || (totalMarker && m.stem == "FEO")) {
    m.use = ColumnUse::kTotalIronAsFeO;
    m.toWeightPercent = scale;
    return;
  }
  if (OneOf(m.stem, kTotalFe2O3Stems) || (totalMarker && m.stem == "FE2O3")) {
    m.use = ColumnUse::kTotalIronAsFe2O3;
    m.toWeightPercent = scale;
    return;
  }
  if (totalMarker) return;

  // 2. The fields and their synonyms, weight % unless in ppm.
  for (const OxideStem& oxide : kOxideStems) {
    if (oxide.field >= 0 && m.stem == oxide.stem) {
      m.use = ColumnUse::kField;
      m.field = oxide.field;
      m.toWeightPercent = scale;
      return;
    }
  }

  // 3. Trace elements, ppm unless in weight %.
  for (const TraceStem& trace : kTraceStems) {
    if (m.stem == trace.stem) {
      m.use = ColumnUse::kField;
      m.field = trace.field;
      m.inPpm = !(m.unit == LabelUnit::kWeightPercent);
      m.toWeightPercent =
          trace.oxidePerElement * (m.inPpm ? kWeightPercentPerPpm : 1.0);
      return;
    }
  }

  // 4. Loss on ignition and total water, in weight % only.
  if (weightPercent && OneOf(m.stem, kVolatileStems)) {
    m.use = ColumnUse::kReportedVolatiles;
    return;
  }

  // 5. The specimen name and the rock type, which have no unit.
  if (unitless) {
    m.namePriority = Priority(m.stem, kNameStems);
    if (m.namePriority >= 0) m.use = ColumnUse::kName;
    m.rockTypePriority = Priority(m.stem, kRockTypeStems);
    if (m.rockTypePriority >= 0) m.use = ColumnUse::kRockType;
    if (Priority(m.stem, kMethodStems) >= 0) m.use = ColumnUse::kMethod;
  }
}

// The words after a value's label that make its column the value's
// uncertainty, as spreadsheets and the supplements of papers write them,
// in capitals: 1 sigma, then 2 sigma (halved).
constexpr std::array<const char*, 16> kOneSigmaWords = {
    "SD",          "1SD",
    "1S",          "S.D.",
    "STD",         "STDEV",
    "SIGMA",       "1SIGMA",
    "ERR",         "ERROR",
    "UNC",         "UNCERT",
    "UNCERTAINTY", "\xCF\x83" /* sigma */,
    "1\xCF\x83",   "\xC2\xB1" /* plus-minus */};
constexpr std::array<const char*, 5> kTwoSigmaWords = {"2SD", "2S", "2SIGMA",
                                                       "2\xCF\x83", "ERR2SD"};

// The separators between a label and its uncertainty word.
bool IsWordSeparator(char c) {
  return c == ' ' || c == '_' || c == '.' || c == '-';
}

// True, with the stem before it and the share of the column that is 1
// sigma, when text ends in an uncertainty word set off from the stem
// ("SIO2_SD", "SIO2 2SD"; "SIO2\xC2\xB1" glued).
bool TakeUncertaintyWord(const std::string& text, std::string& stem,
                         double& oneSigmaShare) {
  const auto ends = [&](const char* word, bool glued) {
    const std::size_t n = std::strlen(word);
    if (text.size() <= n || text.compare(text.size() - n, n, word) != 0) {
      return false;
    }
    std::string before = text.substr(0, text.size() - n);
    if (!glued && !IsWordSeparator(before.back())) return false;
    while (!before.empty() && IsWordSeparator(before.back())) {
      before.pop_back();
    }
    if (before.empty()) return false;
    stem = before;
    return true;
  };
  for (const char* word : kTwoSigmaWords) {
    if (ends(word, false)) {
      oneSigmaShare = 0.5;
      return true;
    }
  }
  for (const char* word : kOneSigmaWords) {
    if (ends(word, word[0] == '\xC2')) {
      oneSigmaShare = 1.0;
      return true;
    }
  }
  return false;
}

// The meaning of an uncertainty column whose value's label is stem, with
// the unit of the whole label: the 1 sigma of a field in weight % or of
// total iron; unused for anything else (a value in ppm, a relative "%"
// of the value).
void MatchUncertainty(LabelMeaning& m, const std::string& stem,
                      double oneSigmaShare, bool relative);

// True when a label states a bare "%" (not "WT%"): for an uncertainty,
// a share of the value, not weight %.
bool SaysRelativePercent(const std::string& upperLabel) {
  return upperLabel.find('%') != std::string::npos &&
         upperLabel.find("WT") == std::string::npos &&
         upperLabel.find("WEIGHT") == std::string::npos;
}

}  // namespace

LabelMeaning MeaningOfLabel(std::string_view label) {
  LabelMeaning m;
  std::string text;
  for (char c : Trim(label)) text += UpperAscii(c);
  const bool relative = SaysRelativePercent(text);

  // 1. Groups at the end: a method in brackets, a unit in brackets or
  // parentheses, or the total marker "(T)".
  bool totalMarker = false;
  std::string content;
  char close;
  while (TakeTrailingGroup(text, content, close)) {
    const LabelUnit unit = UnitOf(content);
    if (content == "T") {
      totalMarker = true;
    } else if (unit != LabelUnit::kOther) {
      m.unit = unit;
    } else if (close == ')') {
      // Parentheses that hold no known unit give a unit the program does
      // not know ("(CCM/G)", "(YRS.)").
      m.unit = LabelUnit::kOther;
    } else if (close == ']' && m.method.empty()) {
      // Anything else in brackets is the method.
      m.method = content;
    }
  }

  // 2. A unit written after the stem.
  if (m.unit == LabelUnit::kNone) m.unit = TakeUnitSuffix(text);
  m.stem = std::string(Trim(text));

  // 3. The uncertainty of a value: its label and an uncertainty word.
  std::string valueLabel;
  double oneSigmaShare = 1.0;
  if (!totalMarker && TakeUncertaintyWord(m.stem, valueLabel, oneSigmaShare)) {
    MatchUncertainty(m, valueLabel, oneSigmaShare, relative);
    return m;
  }
  MatchStem(m, totalMarker);
  return m;
}

namespace {

void MatchUncertainty(LabelMeaning& m, const std::string& stem,
                      double oneSigmaShare, bool relative) {
  if (relative ||
      (m.unit != LabelUnit::kNone && m.unit != LabelUnit::kWeightPercent)) {
    return;
  }
  const LabelMeaning value = MeaningOfLabel(stem);
  if (value.unit != LabelUnit::kNone &&
      value.unit != LabelUnit::kWeightPercent) {
    return;
  }
  int slot = -1;
  if (value.use == ColumnUse::kField && !value.inPpm) slot = value.field;
  if (value.use == ColumnUse::kTotalIronAsFeO) slot = kSigmaOfTotalFeOSlot;
  if (value.use == ColumnUse::kTotalIronAsFe2O3) slot = kSigmaOfTotalFe2O3Slot;
  if (slot < 0) return;
  m.use = ColumnUse::kUncertainty;
  m.sigmaSlot = slot;
  m.toWeightPercent = oneSigmaShare;
}

}  // namespace

bool IsOwnLabel(std::string_view label) {
  for (const CStr6& name : oNames) {
    if (EqualsIgnoringCase(name.name, label)) return true;
  }
  return false;
}

void ChosenColumns::Consider(int index, const LabelMeaning& meaning) {
  if (meaning.use == ColumnUse::kName &&
      (name < 0 || meaning.namePriority < namePriority_)) {
    name = index;
    namePriority_ = meaning.namePriority;
  }
  if (meaning.use == ColumnUse::kRockType &&
      (rockType < 0 || meaning.rockTypePriority < rockTypePriority_)) {
    rockType = index;
    rockTypePriority_ = meaning.rockTypePriority;
  }
}

}  // namespace peloran_import
