// What the draws add to every face's results: the columns after the
// columns of the names and classes, the words of the flags column, and
// the lines of a file's summary.
#ifndef PELORAN_ENGINE_UNCERTAINTY_DRAW_COLUMNS_H_
#define PELORAN_ENGINE_UNCERTAINTY_DRAW_COLUMNS_H_

#include <string>

#include "engine/uncertainty/draws.h"

namespace uncertainty {

// The columns, in their order: the share of the draws that keep the root
// name, that keep root name and qualifier, the most frequent other root
// name, the shares that keep Jensen's class and the AFM series, and the
// root names under each iron rule.
inline constexpr const char* kDrawColumnLabels[] = {
    "p_root", "p_qualifier", "alt_root", "p_jensen", "p_afm", "iron_roots"};
inline constexpr int kDrawColumns =
    sizeof kDrawColumnLabels / sizeof kDrawColumnLabels[0];

// The cells of the columns as a table writes them, each after a comma:
// the shares to two decimals, p_jensen and p_afm empty where the analysis
// has no class or series.  No cell holds a comma or a quote.
void AppendDrawCells(const NameConfidence& confidence, std::string& row);

// "36 of 303 names held in fewer than 90 % of 200 draws".
std::string HeldNamesNote(long uncertain, long named,
                          const DrawOptions& options);

// The legend's note on the open markers of a diagram: "open: name held
// in fewer than 90 % of 200 draws"; "" without draws.
std::string OpenMarkerNote(const DrawOptions& options);

// "5 names change with the iron rule (iron-sensitive)", or "" for none.
std::string IronSensitiveNote(long sensitive);

// The confidence as a percentage without trailing zeros: 0.9 "90",
// 0.975 "97.5".
std::string PercentText(double fraction);

}  // namespace uncertainty

#endif  // PELORAN_ENGINE_UNCERTAINTY_DRAW_COLUMNS_H_
