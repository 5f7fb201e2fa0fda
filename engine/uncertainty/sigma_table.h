// The analytical uncertainty of each value of an analysis: a 1 sigma for
// each of the 26 analysed fields and for total iron, relative (a fraction
// of the value) or absolute (weight %).
//
// The built-in table is relative and modest, for the major oxides of a
// good whole-rock XRF analysis: SiO2 0.5 %; Al2O3, Fe2O3, FeO, total iron
// and CaO 1 %; TiO2, MgO and K2O 2 %; Na2O 3 %; MnO and P2O5 5 %; every
// other field 10 %.  These are of the order of the reproducibility that
// laboratories report for their reference materials at the levels of a
// basalt or an andesite; a laboratory's own figures, in a --sigma file,
// should replace them.
#ifndef PELORAN_ENGINE_UNCERTAINTY_SIGMA_TABLE_H_
#define PELORAN_ENGINE_UNCERTAINTY_SIGMA_TABLE_H_

#include <string>
#include <string_view>

#include "engine/import/labels.h"
#include "engine/peloran.h"

namespace uncertainty {

// The values drawn: the 26 analysed fields (SiO2 .. S, as oNames), then
// total iron as FeO and as Fe2O3.
inline constexpr int kTotalIronAsFeOSlot = numAnalysedFields;
inline constexpr int kTotalIronAsFe2O3Slot = numAnalysedFields + 1;
inline constexpr int kDrawnValues = numAnalysedFields + 2;
static_assert(kTotalIronAsFeOSlot == peloran_import::kSigmaOfTotalFeOSlot &&
                  kTotalIronAsFe2O3Slot ==
                      peloran_import::kSigmaOfTotalFe2O3Slot &&
                  kDrawnValues == peloran_import::kSigmaSlots,
              "a row's uncertainty columns fill the values drawn");

// The 1 sigma of one value.
struct Sigma {
  double value = 0.0;    // a fraction of the value, or weight %
  bool relative = true;  // x (1 + value z) when true, x + value z when not
};

// The 1 sigma of every value drawn.
struct SigmaTable {
  Sigma of[kDrawnValues];
};

// The built-in relative 1 sigma of every value.
SigmaTable DefaultSigmas();

// Why a sigma file was refused: the text of the report, and the label
// that the file gave where it names no value (empty otherwise), for a
// face to add the label likely meant.
struct SigmaFault {
  std::string text;
  std::string unknownLabel;
};

// Reads a sigma file: one value to a line, its label and its 1 sigma
// separated by a tab, comma, semicolon or spaces; "1.5%" is relative,
// "0.05" absolute weight %.  Labels are those of the program's own format
// and of the importer (SiO2, FeOT, Fe2O3T, Na2O(WT%) ...), in any letter
// case; empty lines and lines that start with # are passed over, and a
// first line whose second cell is no number is a header.  The values not
// named keep their entry of table.  False, with the fault and table
// unchanged, for a label that names no value, a 1 sigma that is no number
// or negative, or a line without one.
bool ReadSigmaText(std::string_view text, SigmaTable& table, SigmaFault& fault);

// The label of value slot in reports and in the help: "SiO2" ... "S",
// "FeOT", "Fe2O3T".
const char* SlotLabel(int slot);

}  // namespace uncertainty

#endif  // PELORAN_ENGINE_UNCERTAINTY_SIGMA_TABLE_H_
