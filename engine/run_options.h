// The options of reading and naming that every face of the program offers:
// the command line's options, the Python module's keywords, the page's
// menus.  Each option has its words, the value each word stands for and a
// default, here once, so that the faces read and name alike.
#ifndef PELORAN_ENGINE_RUN_OPTIONS_H_
#define PELORAN_ENGINE_RUN_OPTIONS_H_

#include <string_view>

#include "engine/iron_options.h"
#include "engine/option_words.h"
#include "engine/peloran.h"

// What a bad cell in a data line does.
enum class OnDataError {
  kStop,  // ends the file, as in the menu
  kSkip,  // refuses the line and reads on
};

// Which reader a file gets.
enum class InputFormatChoice {
  kAuto,  // the program's own format or a delimited export, by the first line
  kPeloran,    // the menu's reader
  kDelimited,  // the importer of database exports and spreadsheets
};

// --recalc: the recalculation to 100 % (the menu's options 1, 2 and 3).
inline constexpr OptionWord<ERecalculate> kRecalcWords[] = {
    {"anhydrous", kWaterCO2Free},
    {"hydrous", kWithWaterCO2},
    {"none", kDontRecalculate}};
inline constexpr std::string_view kDefaultRecalc = "anhydrous";

// --co2: where the norm puts CO2 that the recalculation keeps.
inline constexpr OptionWord<ECO2Usage> kCO2Words[] = {
    {"na-carbonate", kCO2AsNaCarb},
    {"carbonates", kCO2AsCaMgFeCarb},
    {"other", kCO2AsOthers}};
inline constexpr std::string_view kDefaultCO2 = "carbonates";

// --on-error: what a bad cell does.
inline constexpr OptionWord<OnDataError> kOnErrorWords[] = {
    {"stop", OnDataError::kStop}, {"skip", OnDataError::kSkip}};
inline constexpr std::string_view kDefaultOnError = "stop";

// --input-format: which reader a file gets.
inline constexpr OptionWord<InputFormatChoice> kInputFormatWords[] = {
    {"auto", InputFormatChoice::kAuto},
    {"peloran", InputFormatChoice::kPeloran},
    {"delimited", InputFormatChoice::kDelimited}};
inline constexpr std::string_view kDefaultInputFormat = "auto";

// --iron: the split of total iron (peloran_import::ParseIronRule reads the
// words, fe3-fraction=X with its number).  Where an analysis gives total
// iron only, it is split by Le Maitre's (1976) volcanic rule unless told
// otherwise, in every face; "measured" keeps the iron as given, as the menu
// does.
inline constexpr std::string_view kIronWords[] = {
    "measured", "le-maitre-volcanic", "le-maitre-plutonic", "middlemost",
    "fe3-fraction=X"};
inline constexpr std::string_view kDefaultIron = "le-maitre-volcanic";

// Which names the analyses get: the volcanic TAS names, the plutonic names
// of the TAS fields, or by the input's rock-type column (GEOROC's ROCK
// TYPE, EarthChem's TYPE), volcanic where it has none; metamorphic rocks
// are named by the volcanic rules, as their protoliths.
enum class RockTypeChoice { kAuto, kVolcanic, kPlutonic, kMetamorphic };

// --rock-type: the names the analyses get.
inline constexpr OptionWord<RockTypeChoice> kRockTypeWords[] = {
    {"auto", RockTypeChoice::kAuto},
    {"volcanic", RockTypeChoice::kVolcanic},
    {"plutonic", RockTypeChoice::kPlutonic},
    {"metamorphic", RockTypeChoice::kMetamorphic}};
inline constexpr std::string_view kDefaultRockType = "auto";

// The options that every face offers for reading and naming, at their
// defaults.
struct RunOptions {
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  OnDataError onError = OnDataError::kStop;
  InputFormatChoice inputFormat = InputFormatChoice::kAuto;
  IronOptions iron;  // le-maitre-volcanic, not adjusting all
  RockTypeChoice rockType = RockTypeChoice::kAuto;
};

#endif  // PELORAN_ENGINE_RUN_OPTIONS_H_
