// The legend entries that every diagram of the trace elements shares with
// the others: the groups of --group-by, the root names and the files, and
// the legend placed beside the plot, shrunk to fit the drawing's height.
// Internal to engine/diagram.
#ifndef PELORAN_ENGINE_DIAGRAM_BATCH_LEGEND_H_
#define PELORAN_ENGINE_DIAGRAM_BATCH_LEGEND_H_

#include <string>

#include "engine/diagram/point_tally.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

// Where a legend starts: its left edge and its top, under the title.
double LegendLeft(const DiagramOptions& options);
double LegendTop(const DiagramOptions& options);

// Appends the entries of the groups (when grouped), the root names and,
// for several files, the files to svg from y on, each with its marker
// unless markers is false (a density plot, a plot of lines).
void BatchLegendEntries(std::string& svg, double& y, const PointTally& tally,
                        const DiagramOptions& options, bool grouped,
                        bool markers);

// Appends the legend group of entries, which end at y, to svg: shrunk to
// the drawing's height when longer.
void PlaceLegend(std::string& svg, const std::string& entries, double y,
                 const DiagramOptions& options);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_BATCH_LEGEND_H_
