// What the column labels of database exports and spreadsheets stand for: a
// field of the analysis (in weight % or in ppm of the element), total iron,
// the specimen name, a reported loss or water total, or nothing the program
// uses.  Each label is judged on its own, so a caller can match a single
// label as well as a whole header.
#ifndef PELORAN_ENGINE_IMPORT_LABELS_H_
#define PELORAN_ENGINE_IMPORT_LABELS_H_

#include <string>
#include <string_view>

namespace peloran_import {

// What a column holds, as far as the program is concerned.
enum class ColumnUse {
  kUnused,             // metadata, isotopes, other elements, totals
  kName,               // a specimen-name column (see namePriority)
  kField,              // a field of SOxidepc (see field)
  kTotalIronAsFeO,     // all iron, given as FeO
  kTotalIronAsFe2O3,   // all iron, given as Fe2O3
  kReportedVolatiles,  // LOI or total water: only for the analysed total
  kRockType,           // the kind of rock: plutonic, volcanic, ... (see
                       // rockTypePriority)
  kMethod,             // the analytical method of the row's values
  // The analytical uncertainty of a value on its row, as an absolute 1
  // sigma (see sigmaSlot): "SIO2_SD", "SiO2 1s", "FeOT err", "SiO2 2SD"
  // (halved), the unit and method as for the value.
  kUncertainty,
};

// The values whose uncertainty a column gives: the 26 fields (oNames 0 to
// 25), then total iron as FeO and as Fe2O3.
inline constexpr int kSigmaOfTotalFeOSlot = 26;
inline constexpr int kSigmaOfTotalFe2O3Slot = 27;
inline constexpr int kSigmaSlots = 28;

// The unit that a label states.
enum class LabelUnit { kNone, kWeightPercent, kPpm, kOther };

// The meaning of one column label.
struct LabelMeaning {
  ColumnUse use = ColumnUse::kUnused;
  // Index into oNames (0 to 25) for kField, -1 otherwise.
  int field = -1;
  // Cell value times toWeightPercent is the weight % of the field or of the
  // total iron (ppm of an element becomes weight % of its oxide).
  double toWeightPercent = 1.0;
  LabelUnit unit = LabelUnit::kNone;
  // True when the value comes in ppm: such a column fills its field only
  // where the row gives no weight % value for it.
  bool inPpm = false;
  // For kName: 0 for the best name column ("SAMPLE NAME") to 4 ("SPECIMEN").
  int namePriority = -1;
  // For kRockType: 0 for the best rock-type column ("ROCK TYPE") to 2
  // ("TYPE").
  int rockTypePriority = -1;
  // For kUncertainty: the value whose 1 sigma the column gives (0 to
  // kSigmaSlots - 1); toWeightPercent turns the cell into weight % of 1
  // sigma (a half for a 2 sigma column).
  int sigmaSlot = -1;
  // The label without its unit and method, in capitals.
  std::string stem;
  // The method a label names in brackets ("EMP (EPMA)" of
  // "SIO2(WT%)[EMP (EPMA)]"), in capitals; empty when it names none.
  std::string method;
};

// Tells what a column label stands for.  Letter case does not matter; a
// unit ("(WT%)", "[wt%]", "_wt%", " wt%", "(wt. %)", "(PPM)", " ppm") and a
// method ("[XRF]", "[EMP (EPMA)]") are taken off before the label is matched,
// and the method is kept.
LabelMeaning MeaningOfLabel(std::string_view label);

// The columns of a header that give the specimen names and the rock types:
// of the columns considered in header order, the name column of the best
// namePriority and the rock-type column of the best rockTypePriority (the
// first of equals), -1 where there is none.
struct ChosenColumns {
  int name = -1;
  int rockType = -1;

  // Considers the column at index (from 0) whose label means meaning.
  void Consider(int index, const LabelMeaning& meaning);

 private:
  int namePriority_ = 0;
  int rockTypePriority_ = 0;
};

// True when label is one of the 29 labels of the program's own
// tab-delimited format (oNames), in any letter case.
bool IsOwnLabel(std::string_view label);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_LABELS_H_
