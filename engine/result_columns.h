// The columns of a named analysis as every face gives them: the CSV table
// of the command line, the Python module's DataFrame and the page.  One
// list of labels, each unique, so that pandas reads every column under a
// label of its own.
#ifndef PELORAN_ENGINE_RESULT_COLUMNS_H_
#define PELORAN_ENGINE_RESULT_COLUMNS_H_

#include <string>
#include <vector>

// The name columns, before the values: the specimen name as read, the root
// name, the TAS field symbol and the qualifier.
inline constexpr const char* kResultNameLabels[] = {"specimen", "root", "field",
                                                    "qualifier"};

// The quality flags, after the values, as words separated by spaces.
inline constexpr char kResultFlagsLabel[] = "flags";

// The columns after the flags, one for each way of naming the analysis
// beyond its TAS names: the scheme that gave the names ("volcanic" or
// "plutonic"), Jensen's cation class and the AFM series, the last two
// empty where an analysis has none.
inline constexpr char kResultJensenLabel[] = "jensen";
inline constexpr char kResultAFMLabel[] = "afm";
inline constexpr const char* kResultClassLabels[] = {
    "scheme",
    kResultJensenLabel,
    kResultAFMLabel,
};

// A norm value whose label is also an oxide's (H2O+, H2O-, Other, Total)
// is given this prefix: "norm H2O+".
inline constexpr char kNormLabelPrefix[] = "norm ";

// The labels of the 75 values, in the order of the tables: the 29 of the
// recalculated analysis (SiO2 ... TAlk), then the 46 of the norm (Q ...
// SiUnd), each unique.
const std::vector<std::string>& ResultValueLabels();

// The value that a table's two-decimal cell gives back: value rounded as
// the tables print it (half to even on the binary value, "0.00" for what
// rounds to zero).  The norm rounds the positive values of a balanced
// analysis so already; the others (a negative Ox.Eq) are rounded here.
double TableValue(double value);

#endif  // PELORAN_ENGINE_RESULT_COLUMNS_H_
