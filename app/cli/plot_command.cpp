// `peloran plot`: each file read and named as `peloran name` does, without
// tables, into one diagram: TAS, Jensen's cation plot or AFM.

#include "app/cli/plot_command.h"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/cli/draw_options.h"
#include "engine/diagram/render.h"
#include "engine/run/file_run.h"
#include "engine/run/outputs.h"
#include "engine/run/reports.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

constexpr char kCommandName[] = "plot";
constexpr char kReportPrefix[] = "peloran plot";
// What the default name of a diagram puts after the input's name, by kind.
constexpr const char* kDiagramSuffixes[] = {
    "_TAS",  "_Jensen",     "_AFM",
    "_QAPF", "_Shand",      "_Frost",
    "_K2O",  "_Pearce1996", "_WinchesterFloyd",
    "_REE",  "_spider"};
constexpr char kDiagramExtension[] = ".svg";
// The heaps of malloc that the naming threads share when a renderer draws
// the diagram after them: each holds 64 MiB of address space from its first
// use to the end of the program, and the renderer of a PNG or PDF of a
// million markers takes most of a gigabyte (a limit of address space, as
// ulimit -v sets, would otherwise be met by the threads' heaps).  The
// threads keep each part's analyses in a few large blocks, so that they
// seldom wait for a shared heap.
constexpr int kArenasBeforeRendering = 4;

// Has the threads that follow share kArenasBeforeRendering heaps.
void ShareArenasWithTheRenderer() {
  mallopt(M_ARENA_MAX, kArenasBeforeRendering);
}

struct PlotArguments {
  std::vector<std::string> files;
  std::string output;
  bool force = false;
  ReadOptions read;
  diagram::DiagramOptions drawing;
  int dpi = diagram::kDefaultDpi;  // of a PNG
  std::string groupBy;             // the input column that colours, or ""
  diagram::DiagramKind kind = diagram::DiagramKind::kTAS;
  // The reference composition of the REE and spider diagrams.
  std::string normalise = peloran_traces::DefaultNormaliser().key;
  JobsArguments threads;
};

// Reads and names one file into the diagram of sink; returns the exit
// status.
template <class Sink>
int PlotFile(const std::string& input, int fileIndex, const PlotArguments& args,
             const ReadOptions& read, Sink& sink, Reporter& reporter) {
  FileRun run(read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  if (!args.groupBy.empty() && !run.Delimited()) {
    reporter.Error(run.DisplayName(),
                   "the program's own format has no column \"" + args.groupBy +
                       "\" to group the analyses by");
    return kExitUsage;
  }
  sink.StartFile(run.DisplayName());
  run.AddSink(sink);
  NameOnThreads(run, args.threads);
  const RunEnd end = RunWithProgress(run, reporter);
  const std::string& source = run.DisplayName();
  const FileSummary& summary = run.Summary();
  if (end == RunEnd::kEngineError || end == RunEnd::kUsageError) {
    return kExitUsage;
  }
  if (const std::string unread = CellsNotReadText(summary); !unread.empty()) {
    reporter.Warning(source, unread);
  }
  reporter.Note(source + ": " + DescribeCounts(summary, "named"));
  for (const std::string& note : run.Notes()) {
    reporter.Note(source + ": " + note);
  }
  if (end == RunEnd::kDataError) {
    reporter.Note(source +
                  ": stopped at the data error: the diagram holds the " +
                  Plural(summary.named, "analysis", "analyses") + " before it");
  }
  if (!summary.rootNames.empty()) {
    reporter.Note(source + ": root names: " + DescribeRootNames(summary));
  }
  return ExitStatusOf(end, summary);
}

// The diagram's file: the one given, or for a single input file the
// input's name with "_TAS.svg" ("_Jensen.svg", "_AFM.svg") for its
// extension, beside it; "" when there is none to choose, reported.
std::string DiagramName(const PlotArguments& args) {
  if (!args.output.empty()) return args.output;
  std::string fault;
  if (args.files.size() > 1) {
    fault = std::to_string(args.files.size()) +
            " input files make one diagram: give its name with -o";
  } else if (args.files[0] == kStandardStream) {
    fault =
        "standard input has no file name to name the diagram after: give -o "
        "(- for standard output)";
  } else {
    return DefaultOutputName(args.files[0],
                             kDiagramSuffixes[static_cast<int>(args.kind)],
                             kDiagramExtension, "");
  }
  std::cerr << kReportPrefix << ": " << fault << '\n';
  return "";
}

// Reads every file into diagram through sink and writes it to output;
// returns the exit status.
template <class Diagram, class Sink>
int PlotInto(Diagram& diagram, Sink& sink, const PlotArguments& args,
             const ReadOptions& read, const std::string& output,
             Reporter& reporter) {
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(status, PlotFile(args.files[i], static_cast<int>(i), args,
                                       read, sink, reporter));
  }
  // A diagram that lacks a file that could not be read is not written:
  // it would pass for the diagram of all.
  if (status == kExitUsage) {
    reporter.Note(std::string(kReportPrefix) + ": nothing written");
    return status;
  }
  if (!WriteDiagramFile(diagram, output, args.force, reporter, args.dpi)) {
    return kExitUsage;
  }
  return status;
}

int RunPlot(const PlotArguments& args) {
  if (std::count(args.files.begin(), args.files.end(), kStandardStream) > 1) {
    std::cerr << kReportPrefix << ": standard input can be read only once\n";
    return kExitUsage;
  }
  const std::string output = DiagramName(args);
  if (output.empty()) return kExitUsage;
  if (const std::string fault =
          DiagramNameFault(output, args.files, args.force);
      !fault.empty()) {
    std::cerr << kReportPrefix << ": " << Escaped(fault) << '\n';
    return kExitUsage;
  }
  if (diagram::FormatOfName(output) == diagram::PictureFormat::kPng) {
    if (const std::string fault = diagram::CheckPngSize(
            args.drawing.width, args.drawing.height, args.dpi);
        !fault.empty()) {
      std::cerr << kReportPrefix << ": " << fault << '\n';
      return kExitUsage;
    }
  }
  if (diagram::FormatOfName(output) != diagram::PictureFormat::kSvg) {
    ShareArenasWithTheRenderer();
  }
  RemoveTemporaryTablesOnSignals();
  Reporter reporter(std::cerr, args.read.quiet);
  // --group-by reads its column as a kept column, and titles the legend
  // with it.
  ReadOptions read = args.read;
  diagram::DiagramOptions drawing = args.drawing;
  drawing.openNote = uncertainty::OpenMarkerNote(args.read.draws);
  int groupColumn = -1;
  if (!args.groupBy.empty()) {
    groupColumn = KeptColumnIndex(read, args.groupBy);
    drawing.groupTitle = args.groupBy;
  }
  if (args.kind == diagram::DiagramKind::kTAS) {
    diagram::TASDiagram diagram(drawing);
    DiagramSink sink(diagram, groupColumn);
    return PlotInto(diagram, sink, args, read, output, reporter);
  }
  if (args.kind == diagram::DiagramKind::kPearce1996 ||
      args.kind == diagram::DiagramKind::kWinchesterFloyd) {
    diagram::RatioDiagram diagram(args.kind == diagram::DiagramKind::kPearce1996
                                      ? diagram::kPearce1996Scheme
                                      : diagram::kWinchesterFloydScheme,
                                  drawing);
    TraceSink<diagram::RatioDiagram> sink(diagram, groupColumn);
    return PlotInto(diagram, sink, args, read, output, reporter);
  }
  if (args.kind == diagram::DiagramKind::kREE ||
      args.kind == diagram::DiagramKind::kSpider) {
    diagram::PatternDiagram diagram(
        args.kind == diagram::DiagramKind::kREE ? diagram::kREEScheme
                                                : diagram::kSpiderScheme,
        *peloran_traces::NormaliserNamed(args.normalise), drawing);
    TraceSink<diagram::PatternDiagram> sink(diagram, groupColumn);
    return PlotInto(diagram, sink, args, read, output, reporter);
  }
  if (const diagram::BinaryScheme* scheme =
          diagram::BinarySchemeOf(args.kind)) {
    diagram::BinaryDiagram diagram(*scheme, drawing);
    BinarySink sink(diagram, groupColumn);
    return PlotInto(diagram, sink, args, read, output, reporter);
  }
  diagram::TernaryDiagram diagram(args.kind == diagram::DiagramKind::kAFM
                                      ? diagram::kAFMScheme
                                      : diagram::kJensenScheme,
                                  drawing);
  TernarySink sink(diagram, groupColumn);
  return PlotInto(diagram, sink, args, read, output, reporter);
}

// Checks a whole number against its limits; unit names them.
std::string CheckWhole(const std::string& text, int min, int max,
                       const char* unit) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value < min || value > max) {
    return std::string("give a whole number of ") + unit + " from " +
           std::to_string(min) + " to " + std::to_string(max);
  }
  return "";
}

// The drawing of diagram (a TASDiagram or a TernaryDiagram) for
// WritePictureFile.
template <class Diagram>
PictureDrawing DrawingOf(const Diagram& diagram) {
  PictureDrawing drawing;
  drawing.writeSvg = [&diagram](std::ostream& out) { diagram.WriteSVG(out); };
  if (!diagram.DrawsDensity()) {
    drawing.writeDensitySvg = [&diagram](std::ostream& out) {
      Diagram dense = diagram;
      dense.DrawDensity();
      dense.WriteSVG(out);
    };
  }
  drawing.densityChosen = diagram.ChoosesDensity();
  return drawing;
}

}  // namespace

CLI::Option* AddNormaliseOption(CLI::App& command, std::string& key,
                                const std::string& what) {
  return command
      .add_option("--normalise", key,
                  "The reference composition of " + what + ": " +
                      peloran_traces::NormaliserKeys())
      ->check(CLI::Validator(
          [](const std::string& name) {
            return peloran_traces::NormaliserNamed(name) != nullptr
                       ? std::string()
                       : "no reference composition is named " + name;
          },
          "NAME"))
      ->capture_default_str();
}

std::vector<CLI::Option*> AddDiagramOptions(CLI::App& command,
                                            diagram::DiagramOptions& options) {
  // A size in px or in print: the px into target, the printed size into
  // printed.
  auto size = [&command](const char* name, int& target, std::string& printed,
                         const char* help, int min, int max) {
    return command
        .add_option_function<std::string>(
            name,
            [&target, &printed, min, max](const std::string& text) {
              diagram::DrawingSize read{};
              diagram::ReadDrawingSize(text, min, max, read);
              target = read.px;
              printed = read.printed;
            },
            help)
        ->check(CLI::Validator(
            [min, max](std::string& text) {
              diagram::DrawingSize read{};
              return diagram::ReadDrawingSize(text, min, max, read);
            },
            "SIZE"))
        ->default_str(std::to_string(target));
  };
  return {
      command.add_option("--title", options.title,
                         "Title above the diagram (none by default)"),
      AddWordOption<diagram::FieldLabels>(
          command, "--labels", diagram::kFieldLabelWords, options.labels,
          diagram::kDefaultFieldLabels,
          "Field labels: symbols (B, O1, ... F), names (the root names) or "
          "none"),
      AddWordOption<diagram::DensityMode>(
          command, "--density", diagram::kDensityWords, options.density,
          diagram::kDefaultDensity,
          "Analyses per cell on a logarithmic colour scale instead of one "
          "marker each: on, off, or auto (once the markers would cover " +
              std::to_string(static_cast<int>(diagram::kCrowdedShare * 100)) +
              " % of the plot: " + std::to_string(diagram::CrowdedFrom({})) +
              " analyses on the default drawing)"),
      size("--width", options.width, options.printedWidth,
           "Width of the drawing: px, or a size in print with mm, cm, in or "
           "pt (85mm: a journal's column)",
           diagram::kMinWidth, diagram::kMaxWidth),
      size("--height", options.height, options.printedHeight,
           "Height of the drawing: px, or a size in print with mm, cm, in or "
           "pt",
           diagram::kMinHeight, diagram::kMaxHeight),
      command
          .add_option("--font-size", options.fontSize,
                      "Base text size in pt, the legend's (axis titles and "
                      "ticks a little larger, field names 10/11 of it); "
                      "default 8.25")
          ->check(CLI::Validator(
              [](std::string& text) {
                diagram::DiagramOptions checked;
                try {
                  checked.fontSize = std::stod(text);
                } catch (const std::exception&) {
                  checked.fontSize = -1;
                }
                return diagram::CheckOptions(checked);
              },
              "PT")),
      AddWordOption<diagram::LegendPlace>(
          command, "--legend", diagram::kLegendPlaceWords, options.legend,
          diagram::kDefaultLegendPlace,
          "Where the legend goes: right of the plot (below it when the plot "
          "would keep less than half the width), below, inside the plot's "
          "upper corner, or none"),
  };
}

std::string DiagramNameFault(const std::string& name,
                             const std::vector<std::string>& inputs,
                             bool replace) {
  const std::string quoted = "\"" + name + "\"";
  for (const std::string& input : inputs) {
    if (input == kStandardStream) {
      if (std::string fault = StandardInputFault(name); !fault.empty()) {
        return fault;
      }
      continue;
    }
    if (name == kStandardStream ? IsStandardOutput(input)
                                : NamesOneFile(name, input)) {
      return (name == kStandardStream ? "standard output" : quoted) +
             " is the input file \"" + input +
             "\": an input file is never written";
    }
  }
  return OutputNameFault(name, replace);
}

namespace {

// Writes a diagram of a scheme, reported by the scheme's title.
template <class Diagram>
bool WriteSchemeDiagram(const Diagram& diagram, const std::string& name,
                        bool replace, Reporter& reporter, int dpi) {
  return WritePictureFile(
      DrawingOf(diagram), name, replace, reporter, dpi,
      std::string("the ") + diagram.Scheme().title + " of " +
          Plural(static_cast<long>(diagram.size()), "analysis", "analyses"),
      diagram.DrawsDensity() ? " (analyses per cell)" : "");
}

}  // namespace

bool WriteDiagramFile(const diagram::BinaryDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi) {
  return WriteSchemeDiagram(diagram, name, replace, reporter, dpi);
}

bool WriteDiagramFile(const diagram::TernaryDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi) {
  return WriteSchemeDiagram(diagram, name, replace, reporter, dpi);
}

bool WriteDiagramFile(const diagram::RatioDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi) {
  return WriteSchemeDiagram(diagram, name, replace, reporter, dpi);
}

bool WriteDiagramFile(const diagram::PatternDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi) {
  PictureDrawing drawing;
  drawing.writeSvg = [&diagram](std::ostream& out) { diagram.WriteSVG(out); };
  return WritePictureFile(
      drawing, name, replace, reporter, dpi,
      std::string("the ") + diagram.Scheme().title + " of " +
          Plural(static_cast<long>(diagram.size()), "analysis", "analyses"),
      "");
}

bool WriteDiagramFile(const diagram::TASDiagram& diagram,
                      const std::string& name, bool replace, Reporter& reporter,
                      int dpi) {
  return WritePictureFile(
      DrawingOf(diagram), name, replace, reporter, dpi,
      "the diagram of " +
          Plural(static_cast<long>(diagram.size()), "analysis", "analyses"),
      diagram.DrawsDensity() ? " (analyses per cell)" : "");
}

bool WritePictureFile(const PictureDrawing& drawing, const std::string& name,
                      bool replace, Reporter& reporter, int dpi,
                      const std::string& what, const std::string& remark) {
  const std::string where =
      name == kStandardStream ? std::string("standard output") : name;
  const diagram::PictureFormat format = name == kStandardStream
                                            ? diagram::PictureFormat::kSvg
                                            : diagram::FormatOfName(name);
  // A PNG or PDF is rendered from the whole SVG document before any file
  // is made, so that a drawing the renderer refuses leaves nothing behind.
  // Markers of more elements than the renderer loads give way to the
  // density plot under --density auto, and are refused otherwise.
  std::string picture;
  std::string drawnAs = remark;
  if (format != diagram::PictureFormat::kSvg) {
    std::ostringstream svg;
    drawing.writeSvg(svg);
    const bool tooMany =
        drawing.writeDensitySvg &&
        diagram::CountElements(svg.view()) > diagram::kMaxRenderedElements;
    if (tooMany && drawing.densityChosen) {
      svg.str("");
      drawing.writeDensitySvg(svg);
      drawnAs = " (analyses per cell: the markers would be more than the " +
                std::to_string(diagram::kMaxRenderedElements) +
                " elements that librsvg loads)";
    }
    std::string error;
    if (!diagram::RenderPicture(svg.view(), format, dpi, picture, error)) {
      if (tooMany && !drawing.densityChosen) {
        error += ": give --density on to draw the analyses per cell";
      }
      reporter.Error(where, "cannot be rendered: " + error);
      return false;
    }
  }
  PendingTable file(name);
  std::string error;
  if (!file.Create(error)) {
    reporter.Error(where, "cannot be written: " + error);
    return false;
  }
  ReportStaleRemoved(file, reporter);
  std::ofstream out(file.WriteName(), file.OpenMode() | std::ios::binary);
  if (!out.is_open()) {
    reporter.Error(where,
                   std::string("cannot be written: ") + std::strerror(errno));
    return false;
  }
  if (format == diagram::PictureFormat::kSvg) {
    drawing.writeSvg(out);
  } else {
    out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
  }
  if (const int writeError = CloseWritten(out); writeError != 0) {
    reporter.Error(
        where, std::string("cannot be written: ") + std::strerror(writeError));
    return false;
  }
  if (!file.Commit(replace, error)) {
    reporter.Error(where, "cannot be written: " + error);
    return false;
  }
  std::string resolution;
  if (format == diagram::PictureFormat::kPng) {
    resolution = " at " + std::to_string(dpi) + " dpi";
  }
  reporter.Note("wrote " + what + " to " + where + resolution + drawnAs);
  return true;
}

Subcommand AddPlotCommand(CLI::App& app) {
  auto args = std::make_shared<PlotArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Draw the TAS diagram (or Jensen's cation plot, the AFM, Q'-ANOR, "
      "Shand, Frost or K2O-SiO2 diagram) of every analysis of each FILE (- for "
      "standard input) as SVG, PNG or PDF, "
      "the fields drawn from the lines and tables that name the rocks");
  command
      ->add_option("FILE", args->files,
                   "Analysis files (- for standard input): the program's own, "
                   "database exports or spreadsheets saved as text")
      ->required();
  AddReadOptions(*command, args->read);
  AddDrawOptions(*command, args->read.draws);
  command->add_option(
      "-o,--output", args->output,
      "The diagram's file, SVG unless its name ends in .png or .pdf (- for "
      "SVG on standard output); by default, for one input file, its name "
      "with _TAS.svg (_Jensen.svg, _AFM.svg, _QAPF.svg, _Shand.svg, "
      "_Frost.svg, _K2O.svg) for its extension, beside it "
      "(lavas.txt: lavas_TAS.svg); required for several input files or "
      "standard input");
  AddWordOption<diagram::DiagramKind>(
      *command, "--diagram", diagram::kDiagramWords, args->kind,
      diagram::kDefaultDiagram,
      "The diagram: tas (Le Bas et al. 1986), jensen (Jensen's cation plot "
      "of Al, Fe + Ti and Mg), afm (Irvine and Baragar's AFM diagram), qapf "
      "(Streckeisen and Le Maitre's Q'-ANOR of the norm), shand (A/NK "
      "against A/CNK), frost (Fe-index and MALI against SiO2, Frost et al. "
      "2001), k2o (K2O against SiO2, Peccerillo and Taylor 1976), "
      "pearce1996 (Nb/Y-Zr/Ti, Pearce 1996), winchester-floyd "
      "(Nb/Y-Zr/TiO2, Winchester and Floyd 1977), ree (REE normalised, one "
      "line per analysis) or spider (the incompatible elements normalised)");
  AddNormaliseOption(*command, args->normalise, "the ree and spider diagrams");
  AddDiagramOptions(*command, args->drawing);
  command
      ->add_option(
          "--group-by", args->groupBy,
          "Colour the analyses by the values of this input column (for "
          "example \"ROCK TYPE\" or LOCATION), the legend titled with it and "
          "counting each value; the shape is then the root name's")
      ->check(CLI::Validator(
          [](std::string& label) {
            return label.empty() ? std::string(
                                       "give the label of an input column: "
                                       "an empty label names none")
                                 : std::string();
          },
          ""));
  command
      ->add_option("--dpi", args->dpi,
                   "Resolution of a PNG diagram in dots per inch (the "
                   "drawing's px are 96 to the inch)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return CheckWhole(text, diagram::kMinDpi, diagram::kMaxDpi, "dpi");
          },
          "DPI"))
      ->capture_default_str();
  command->add_flag("--force", args->force, "Replace an existing diagram");
  AddJobsOptions(*command, args->threads,
                 "Threads that read and name the analyses of the program's "
                 "own files (database exports and spreadsheets are named on "
                 "one thread); the diagram is drawn once, from the analyses "
                 "in file order, the same for every number (default: the "
                 "processors this run may use; 1 names on one thread)");
  return {command, [args] { return RunPlot(*args); }};
}
