// The plutonic names of the TAS fields.

#include "engine/plutonic_names.h"

#include <array>
#include <cstring>

#include "engine/ascii_case.h"

namespace {

// A plutonic name and the volcanic word (a field symbol, a qualifier) it
// stands for.
struct PlutonicWord {
  const char* volcanic;
  const char* plutonic;
};

// The plutonic rock of each TAS field (Middlemost 1994), the capitals as in
// the volcanic names.
constexpr std::array<PlutonicWord, 15> kPlutonicNames = {{
    {"Pc", "Peridotgabbro"},
    {"B", "Gabbro"},
    {"O1", "Gabbroic diorite"},
    {"O2", "Diorite"},
    {"O3", "Granodiorite"},
    {"R", "Granite"},
    {"S1", "Monzogabbro"},
    {"S2", "Monzodiorite"},
    {"S3", "Monzonite"},
    {"T", "Syenite"},
    {"Ph", "Foid syenite"},
    {"U1", "Foid gabbro"},
    {"U2", "Foid monzodiorite"},
    {"U3", "Foid monzosyenite"},
    {"F", "Foidolite"},
}};

// Field T parts syenite from quartz monzonite by the normative quartz share
// that parts trachyte from trachydacite: the volcanic rules' root tells it.
constexpr char kQuartzRichTRoot[] = "Trachydacite";
constexpr char kQuartzMonzonite[] = "Quartz monzonite";

// The volcanic rocks of the komatiite and meimechite range (MgO > 18 wt %,
// Na2O + K2O < 2 wt %, SiO2 30 to 52 wt %), whose plutonic kin is
// Middlemost's (1994) chemically defined peridotite: a peridotgabbroic or
// gabbroic rock with more than 18 % MgO and less than 2 % total alkalis.
constexpr std::array<const char*, 2> kPeridotiteRangeRoots = {"Komatiite",
                                                              "Meimechite"};
constexpr char kPeridotite[] = "Peridotite";

// The qualifiers of fields S1 to S3 and of peralkaline R and T that name a
// volcanic rock or its variety, and the series each stands for.  The other
// qualifiers (Alkali, Subalkali, the potassium series, Peralkaline) say the
// chemistry of any rock and stay.
constexpr std::array<PlutonicWord, 8> kPlutonicQualifiers = {{
    {"Hawaiite", "Sodic"},
    {"Mugearite", "Sodic"},
    {"Benmoreite", "Sodic"},
    {"Potassic trachybasalt", "Potassic"},
    {"Shoshonite", "Potassic"},
    {"Latite", "Potassic"},
    {"Comenditic", "Peralkaline"},
    {"Pantelleritic", "Peralkaline"},
}};

// The words of a rock-type cell that make the rock plutonic, in capitals.
constexpr std::array<std::string_view, 3> kPlutonicWords = {"PLU", "PLUTONIC",
                                                            "INTRUSIVE"};

// The words that keep a cell with a plutonic word from saying plutonic: a
// negation ("non-plutonic", "not intrusive") and the other rock types of
// GEOROC's ROCK TYPE and EarthChem's TYPE, whose presence makes the cell a
// mixed one ("VOL/PLU"), which names no one kind of rock.
constexpr std::array<std::string_view, 9> kNotPlutonicWords = {
    "NON", "NOT",         "VOL", "VOLCANIC",   "EXTRUSIVE",
    "MET", "METAMORPHIC", "SED", "SEDIMENTARY"};

// The words of a rock-type cell that make a rock metamorphic, and those
// that keep a cell with one of them from saying so, as for plutonic.
constexpr std::array<std::string_view, 3> kMetamorphicWords = {
    "MET", "METAMORPHIC", "METAMORPHOSED"};
constexpr std::array<std::string_view, 10> kNotMetamorphicWords = {
    "NON", "NOT",      "VOL",       "VOLCANIC", "EXTRUSIVE",
    "PLU", "PLUTONIC", "INTRUSIVE", "SED",      "SEDIMENTARY"};

// True for an ASCII letter: the words of a rock-type cell are its runs of
// letters ("IGNEOUS:PLUTONIC:MAFIC").
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The TAS field rules at the point of an analysis already named, without
// the high-Mg rules before them: a copy of the analysis without its MgO,
// which only those rules read, named as it stands with the norm it has.
class FieldProbe : public PELORAN {
 public:
  explicit FieldProbe(const PELORAN& named) : normOfNamed_(named.norm) {
    oxide = named.oxide;
    oxide.named.MgO = 0;
    GetTASName(TASOptName, TASRootName, TASFieldSymbol, oxide, norm,
               kDontRecalculate, kCO2AsOthers);
  }

  // The norm of the named analysis, computed already; its TAlk is set.
  bool CalcCIPW(ECO2Usage, SOxidepc&, SNormpc& nm) override {
    nm = normOfNamed_;
    return true;
  }
  using PELORAN::CalcCIPW;

 private:
  const SNormpc normOfNamed_;
};

// The plutonic word for the volcanic word among words; null for none.
template <std::size_t N>
const char* Lookup(const std::array<PlutonicWord, N>& words,
                   std::string_view volcanic) {
  for (const PlutonicWord& entry : words) {
    if (volcanic == entry.volcanic) return entry.plutonic;
  }
  return nullptr;
}

// Copies a name of the scheme; every one fits the buffer it goes to.
void SetName(char* dest, const char* text) { std::strcpy(dest, text); }

}  // namespace

const char* SchemeWord(NamingScheme scheme) {
  switch (scheme) {
    case NamingScheme::kPlutonic:
      return "plutonic";
    case NamingScheme::kMetamorphic:
      return "metamorphic";
    case NamingScheme::kVolcanic:
      break;
  }
  return "volcanic";
}

namespace {

// True when a word of the cell (a run of letters) is one of words and none
// is one of voiding, in any letter case.
template <std::size_t N, std::size_t M>
bool SaysKind(std::string_view rockTypeCell,
              const std::array<std::string_view, N>& words,
              const std::array<std::string_view, M>& voiding) {
  bool says = false;
  std::size_t i = 0;
  while (i < rockTypeCell.size()) {
    while (i < rockTypeCell.size() && !IsLetter(rockTypeCell[i])) ++i;
    const std::size_t start = i;
    while (i < rockTypeCell.size() && IsLetter(rockTypeCell[i])) ++i;
    const std::string_view word = rockTypeCell.substr(start, i - start);
    for (std::string_view other : voiding) {
      if (EqualsIgnoringCase(word, other)) return false;
    }
    for (std::string_view known : words) {
      says = says || EqualsIgnoringCase(word, known);
    }
  }
  return says;
}

}  // namespace

bool SaysPlutonic(std::string_view rockTypeCell) {
  return SaysKind(rockTypeCell, kPlutonicWords, kNotPlutonicWords);
}

bool SaysMetamorphic(std::string_view rockTypeCell) {
  return SaysKind(rockTypeCell, kMetamorphicWords, kNotMetamorphicWords);
}

NamingScheme SchemeOfAnalysis(RockTypeChoice choice,
                              std::string_view rockTypeCell) {
  switch (choice) {
    case RockTypeChoice::kPlutonic:
      return NamingScheme::kPlutonic;
    case RockTypeChoice::kVolcanic:
      return NamingScheme::kVolcanic;
    case RockTypeChoice::kMetamorphic:
      return NamingScheme::kMetamorphic;
    case RockTypeChoice::kAuto:
      break;
  }
  if (SaysPlutonic(rockTypeCell)) return NamingScheme::kPlutonic;
  return SaysMetamorphic(rockTypeCell) ? NamingScheme::kMetamorphic
                                       : NamingScheme::kVolcanic;
}

void GivePlutonicNames(PELORAN& pel) {
  const std::string_view root = pel.TASRootName;
  if (root.empty()) return;  // no analysis to name
  if (pel.TASFieldSymbol[0] == '\0') {
    // 1. The high-Mg rocks, named before any field.
    for (const char* peridotiteRange : kPeridotiteRangeRoots) {
      if (root == peridotiteRange) {
        SetName(pel.TASRootName, kPeridotite);
        return;
      }
    }
    const FieldProbe probe(pel);
    SetName(pel.TASFieldSymbol, probe.TASFieldSymbol);
    SetName(pel.TASRootName, probe.TASRootName);
    SetName(pel.TASOptName, probe.TASOptName);
  }
  // 2. The plutonic rock of the field.
  const bool quartzRich = std::string_view(pel.TASRootName) == kQuartzRichTRoot;
  const char* name = Lookup(kPlutonicNames, pel.TASFieldSymbol);
  if (name == nullptr) return;
  SetName(pel.TASRootName, quartzRich ? kQuartzMonzonite : name);
  // 3. Its qualifier.
  if (const char* series = Lookup(kPlutonicQualifiers, pel.TASOptName)) {
    SetName(pel.TASOptName, series);
  }
}
