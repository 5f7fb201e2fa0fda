// `peloran plot`: each file read and named as `peloran name` does, without
// tables, into one TAS diagram.

#include "app/cli/plot_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/cli/import_run.h"
#include "app/cli/outputs.h"
#include "app/cli/reports.h"

namespace {

constexpr char kCommandName[] = "plot";
constexpr char kReportPrefix[] = "peloran plot";

struct PlotArguments {
  std::vector<std::string> files;
  std::string output;
  bool force = false;
  ReadOptions read;
  diagram::DiagramOptions drawing;
};

// Reads and names one file into the diagram; returns the exit status.
int PlotFile(const std::string& input, int fileIndex, const PlotArguments& args,
             DiagramSink& sink, Reporter& reporter) {
  ImportRun run(args.read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  sink.StartFile(run.DisplayName());
  run.AddSink(sink);
  const RunEnd end = RunWithProgress(run, reporter);
  const std::string& source = run.DisplayName();
  const FileSummary& summary = run.Summary();
  if (end == RunEnd::kEngineError) return kExitUsage;
  reporter.Note(source + ": " + DescribeCounts(summary, "named"));
  for (const std::string& note : run.Notes()) {
    reporter.Note(source + ": " + note);
  }
  if (end == RunEnd::kDataError) {
    reporter.Note(source +
                  ": stopped at the data error: the diagram holds the " +
                  std::to_string(summary.named) + " analyses before it");
  }
  if (!summary.rootNames.empty()) {
    reporter.Note(source + ": root names: " + DescribeRootNames(summary));
  }
  return ExitStatusOf(end, summary);
}

int RunPlot(const PlotArguments& args) {
  if (std::count(args.files.begin(), args.files.end(), kStandardStream) > 1) {
    std::cerr << kReportPrefix << ": standard input can be read only once\n";
    return kExitUsage;
  }
  if (const std::string fault =
          DiagramNameFault(args.output, args.files, args.force);
      !fault.empty()) {
    std::cerr << kReportPrefix << ": " << fault << '\n';
    return kExitUsage;
  }
  RemoveTemporaryTablesOnSignals();
  Reporter reporter(std::cerr, args.read.quiet);
  diagram::TASDiagram diagram(args.drawing);
  DiagramSink sink(diagram);
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(status, PlotFile(args.files[i], static_cast<int>(i), args,
                                       sink, reporter));
  }
  if (!WriteDiagramFile(diagram, args.output, args.force, reporter)) {
    return kExitUsage;
  }
  return status;
}

// Checks the drawing's size against the limits of the diagram.
std::string CheckSize(const std::string& text, int min, int max) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || value < min || value > max) {
    return "give a whole number of px from " + std::to_string(min) + " to " +
           std::to_string(max);
  }
  return "";
}

}  // namespace

std::vector<CLI::Option*> AddDiagramOptions(CLI::App& command,
                                            diagram::DiagramOptions& options) {
  auto size = [&command](const char* name, int& target, const char* help,
                         int min, int max) {
    return command.add_option(name, target, help)
        ->check(CLI::Validator(
            [min, max](std::string& text) { return CheckSize(text, min, max); },
            "PX"))
        ->capture_default_str();
  };
  return {
      command.add_option("--title", options.title,
                         "Title above the diagram (none by default)"),
      AddWordOption<diagram::FieldLabels>(
          command, "--labels",
          {{"symbols", diagram::FieldLabels::kSymbols},
           {"names", diagram::FieldLabels::kNames},
           {"none", diagram::FieldLabels::kNone}},
          options.labels, "symbols",
          "Field labels: symbols (B, O1, ... F), names (the root names) or "
          "none"),
      AddWordOption<diagram::DensityMode>(
          command, "--density",
          {{"auto", diagram::DensityMode::kAuto},
           {"on", diagram::DensityMode::kOn},
           {"off", diagram::DensityMode::kOff}},
          options.density, "auto",
          "Analyses per cell on a logarithmic colour scale instead of one "
          "marker each: on, off, or auto (from " +
              std::to_string(diagram::kDensityFrom) + " analyses)"),
      size("--width", options.width, "Width of the drawing in px",
           diagram::kMinWidth, diagram::kMaxWidth),
      size("--height", options.height, "Height of the drawing in px",
           diagram::kMinHeight, diagram::kMaxHeight),
  };
}

std::string DiagramNameFault(const std::string& name,
                             const std::vector<std::string>& inputs,
                             bool replace) {
  const std::string quoted = "\"" + name + "\"";
  for (const std::string& input : inputs) {
    if (input == kStandardStream) continue;
    if (name == kStandardStream ? IsStandardOutput(input)
                                : NamesOneFile(name, input)) {
      return (name == kStandardStream ? "standard output" : quoted) +
             " is the input file \"" + input +
             "\": an input file is never written";
    }
  }
  return OutputNameFault(name, replace);
}

void DiagramSink::Receive(const NamedAnalysis& analysis) {
  diagram_.Add({analysis.oxide.named.SiO2, analysis.oxide.named.TAlk,
                analysis.rootName, analysis.fieldSymbol, analysis.amendedName,
                file_});
}

bool WriteDiagramFile(const diagram::TASDiagram& diagram,
                      const std::string& name, bool replace,
                      Reporter& reporter) {
  const std::string where =
      name == kStandardStream ? std::string("standard output") : name;
  PendingTable file(name);
  std::string error;
  if (!file.Create(error)) {
    reporter.Error(where, "cannot be written: " + error);
    return false;
  }
  ReportStaleRemoved(file, reporter);
  std::ofstream out(file.WriteName(), file.OpenMode() | std::ios::binary);
  if (out.is_open()) {
    diagram.WriteSVG(out);
    out.close();
  }
  if (!out) {
    reporter.Error(where, "cannot be written");
    return false;
  }
  if (!file.Commit(replace, error)) {
    reporter.Error(where, "cannot be written: " + error);
    return false;
  }
  reporter.Note(
      "wrote the diagram of " +
      Plural(static_cast<long>(diagram.size()), "analysis", "analyses") +
      " to " + where + (diagram.DrawsDensity() ? " (analyses per cell)" : ""));
  return true;
}

Subcommand AddPlotCommand(CLI::App& app) {
  auto args = std::make_shared<PlotArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Draw the TAS diagram of every analysis of each FILE (- for standard "
      "input) as SVG, the fields drawn from the lines that name the rocks");
  command
      ->add_option("FILE", args->files,
                   "Analysis files (- for standard input): the program's own, "
                   "database exports or spreadsheets saved as text")
      ->required();
  AddReadOptions(*command, args->read);
  command
      ->add_option("-o,--output", args->output,
                   "The SVG file (- for standard output)")
      ->required();
  AddDiagramOptions(*command, args->drawing);
  command->add_flag("--force", args->force, "Replace an existing diagram");
  return {command, [args] { return RunPlot(*args); }};
}
