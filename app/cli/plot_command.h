// `peloran plot`: the TAS diagram, Jensen's cation plot, the AFM diagram,
// the Q'-ANOR, Shand, Frost or K2O-SiO2 diagram
// of the analyses of each file, as SVG, PNG or PDF; and
// what `peloran name --plot` shares with it: the diagram's options, the
// sink that takes each named analysis into the diagram, and the writing of
// the diagram under a temporary name.
#ifndef PELORAN_APP_CLI_PLOT_COMMAND_H_
#define PELORAN_APP_CLI_PLOT_COMMAND_H_

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/subcommand.h"
#include "engine/diagram/binary_diagram.h"
#include "engine/diagram/pattern_diagram.h"
#include "engine/diagram/ratio_diagram.h"
#include "engine/diagram/render.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/run/analysis_run.h"
#include "engine/run/diagram_sink.h"
#include "engine/run/reports.h"

// Adds the subcommand to app.
Subcommand AddPlotCommand(CLI::App& app);

// Adds to command the options of the drawing: --title, --labels,
// --density, --width and --height, parsed into options, and returns them.
// Adds --normalise, the key of a reference composition (engine/traces/
// normalisers.h) into key, for what it normalises.
CLI::Option* AddNormaliseOption(CLI::App& command, std::string& key,
                                const std::string& what);

std::vector<CLI::Option*> AddDiagramOptions(CLI::App& command,
                                            diagram::DiagramOptions& options);

// Returns what keeps the diagram from being written to name ("-": standard
// output), or an empty string: name is one of the inputs, a folder, or an
// existing file while replace is false.
std::string DiagramNameFault(const std::string& name,
                             const std::vector<std::string>& inputs,
                             bool replace);

// Writes the diagram to name ("-": standard output) as WritePictureFile
// does.
bool WriteDiagramFile(const diagram::TASDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi = diagram::kDefaultDpi);
bool WriteDiagramFile(const diagram::RatioDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi = diagram::kDefaultDpi);
bool WriteDiagramFile(const diagram::PatternDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi = diagram::kDefaultDpi);
bool WriteDiagramFile(const diagram::TernaryDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi = diagram::kDefaultDpi);
bool WriteDiagramFile(const diagram::BinaryDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi = diagram::kDefaultDpi);

// How WritePictureFile draws a diagram: its SVG document and, for a
// drawing of markers, the same analyses per cell.
struct PictureDrawing {
  std::function<void(std::ostream&)> writeSvg;
  // Empty for a density plot.
  std::function<void(std::ostream&)> writeDensitySvg;
  // --density auto: markers that the renderer cannot take give way to the
  // density plot; otherwise such a picture is refused.
  bool densityChosen = false;
};

// Writes the SVG document of drawing to name ("-": standard output), as
// SVG or, by the extension of name, rendered to PNG at dpi or to PDF,
// under a temporary name that becomes name once the file is complete; an
// existing file is replaced only when replace is true.  Reports "wrote " +
// what + " to name" + remark; false, reported, when the picture could not
// be rendered or written.
bool WritePictureFile(const PictureDrawing& drawing, const std::string& name,
                      bool replace, Reporter& reporter, int dpi,
                      const std::string& what, const std::string& remark = "");

#endif  // PELORAN_APP_CLI_PLOT_COMMAND_H_
