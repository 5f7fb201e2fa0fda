// The plutonic names of the TAS fields (Middlemost 1994): a plutonic rock
// is named by the field its analysis plots in, as a volcanic one is, with
// the name of the plutonic rock of that field.  The fields, their
// boundaries and the tests of the qualifiers are the volcanic ones; only
// the names change.
#ifndef PELORAN_ENGINE_PLUTONIC_NAMES_H_
#define PELORAN_ENGINE_PLUTONIC_NAMES_H_

#include <string_view>

#include "engine/peloran.h"
#include "engine/run_options.h"

// The names an analysis is given.
enum class NamingScheme {
  kVolcanic,  // the TAS names of volcanic rocks, with the high-Mg rocks
  kPlutonic,  // the plutonic names of the TAS fields
  // The volcanic names, given to a metamorphic rock: the name of its
  // protolith, as geochemists name a metabasalt or an orthogneiss.
  kMetamorphic,
};

// "volcanic", "plutonic" or "metamorphic": the word of the scheme in the
// result column.
const char* SchemeWord(NamingScheme scheme);

// True when the cell of a rock-type column says that the rock is plutonic:
// GEOROC's "PLU", EarthChem's "PLUTONIC" (also within "IGNEOUS:PLUTONIC"),
// a spreadsheet's "plutonic" or "intrusive", in any letter case.  Any other
// text (GEOROC's VOL and MET among them) and an empty cell are not, nor is a
// cell that negates the word ("non-plutonic") or names another rock type
// beside it ("VOL/PLU").
bool SaysPlutonic(std::string_view rockTypeCell);

// True when the cell of a rock-type column says that the rock is
// metamorphic: GEOROC's "MET", EarthChem's "METAMORPHIC" (also within
// "METAMORPHIC:..."), a spreadsheet's "metamorphic" or "metamorphosed", in
// any letter case; not a cell that negates the word or names another rock
// type beside it ("MET/VOL").
bool SaysMetamorphic(std::string_view rockTypeCell);

// The scheme of an analysis by the choice of --rock-type: for auto, the
// cell of its rock-type column (empty where the input has none, so that an
// input without such a column is named as volcanic).
NamingScheme SchemeOfAnalysis(RockTypeChoice choice,
                              std::string_view rockTypeCell);

// Turns the volcanic names that PELORAN::GetTASName (the form that leaves
// the specimen name alone) has just given the current analysis of pel into
// its plutonic names: the root name of its field, the qualifier's series
// in plutonic words.  The high-Mg rocks, which are volcanic, are renamed:
// the range of komatiite and meimechite (MgO > 18 wt %, Na2O + K2O < 2 wt
// %) is Peridotite (Middlemost 1994); a picrite or boninite is named by the
// TAS field it plots in.
void GivePlutonicNames(PELORAN& pel);

#endif  // PELORAN_ENGINE_PLUTONIC_NAMES_H_
