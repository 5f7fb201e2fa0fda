// `peloran name`: the tables of each input file, written under temporary
// names and renamed when the file is done.

#include "app/cli/name_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/cli/draw_options.h"
#include "app/cli/plot_command.h"
#include "engine/run/csv_table.h"
#include "engine/run/file_run.h"
#include "engine/run/outputs.h"
#include "engine/run/reports.h"
#include "engine/run/run_summary.h"
#include "engine/table_text.h"
#include "engine/uncertainty/draw_columns.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCommandName[] = "name";
constexpr char kReportPrefix[] = "peloran name";
constexpr char kTableTypes[] = "SVH";

struct NameArguments {
  std::vector<std::string> files;
  std::string tables = "H";
  int columns = numTableCols;
  std::string output;
  std::string outputFolder;
  std::string format = "tsv";
  bool force = false;
  JobsArguments threads;
  ReadOptions read;
  std::string plot;  // the diagram's file, empty for none
  // The reference composition of the trace columns' ratios.
  std::string normalise = peloran_traces::DefaultNormaliser().key;
  diagram::DiagramOptions drawing;
};

// One table of one input file, by its final name.
struct PlannedTable {
  char type;
  std::string name;
};

struct PlannedFile {
  std::string input;
  std::vector<PlannedTable> tables;
};

// Accepts S, V and H, each once, in either case, and makes them capitals.
std::string CheckTableTypes(std::string& types) {
  if (types.empty()) return "give one or more of S, V and H";
  for (char& c : types) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (std::strchr(kTableTypes, c) == nullptr) {
      return "only S, V and H name tables";
    }
    if (std::count(types.begin(), types.end(), c) > 1) {
      return std::string("the table ") + c + " is asked for twice";
    }
  }
  return "";
}

// Collects the faults of the arguments that the parser cannot see.
class UsageFaults {
 public:
  void Add(const std::string& text) {
    std::cerr << kReportPrefix << ": " << Escaped(text) << '\n';
    found_ = true;
  }
  bool Found() const { return found_; }

 private:
  bool found_ = false;
};

// Makes the folder of the tables, with the folders above it, when it does
// not exist yet; reports what keeps it from being one.
void MakeOutputFolder(const std::string& folder, UsageFaults& faults) {
  std::error_code error;
  if (fs::is_directory(folder, error)) return;
  if (fs::exists(fs::symlink_status(folder, error))) {
    faults.Add("\"" + folder + "\" is not a folder");
    return;
  }
  fs::create_directories(folder, error);
  if (error) {
    faults.Add("\"" + folder + "\" cannot be made: " + error.message());
  }
}

// Two names of tables that would be the same file, whether it exists yet
// or not.
bool SameTable(const std::string& name, const std::string& other) {
  if (NamesOneFile(name, other)) return true;
  std::error_code ignored;
  const auto a = fs::weakly_canonical(name, ignored);
  const auto b = fs::weakly_canonical(other, ignored);
  return !a.empty() && a == b;
}

// The tables of every input file, by name, or a report of every fault:
// nothing is written before all are known to be writable without harm.
std::vector<PlannedFile> PlanTables(const NameArguments& args,
                                    UsageFaults& faults) {
  const bool toOne = !args.output.empty();
  if (toOne && args.files.size() > 1) {
    faults.Add("-o names one table, but " + std::to_string(args.files.size()) +
               " input files are given: use --output-dir");
  }
  if (!args.read.keepColumns.empty() && args.format != "csv") {
    faults.Add(
        "--keep-columns copies columns into the CSV table: give "
        "--format csv");
  }
  if (toOne && args.tables.size() > 1) {
    faults.Add("-o names one table, but -t asks for " +
               std::to_string(args.tables.size()) + ": use --output-dir");
  }
  if (std::count(args.files.begin(), args.files.end(), kStandardStream) > 1) {
    faults.Add("standard input can be read only once");
  }
  std::vector<PlannedFile> plan;
  if (faults.Found()) return plan;
  if (!args.outputFolder.empty()) {
    MakeOutputFolder(args.outputFolder, faults);
    if (faults.Found()) return plan;
  }
  for (const std::string& input : args.files) {
    PlannedFile file = {input, {}};
    if (input == kStandardStream && !toOne) {
      faults.Add(
          "standard input has no file name to name its tables after: "
          "give -o (- for standard output)");
    }
    for (const char type : args.tables) {
      const bool commaSeparated = type == 'H' && args.format == "csv";
      file.tables.push_back(
          {type, toOne ? args.output
                       : DefaultTableName(input, type, args.outputFolder,
                                          commaSeparated)});
    }
    plan.push_back(std::move(file));
  }
  const bool readsStandardInput =
      std::count(args.files.begin(), args.files.end(), kStandardStream) > 0;
  std::vector<std::string> named;
  for (const PlannedFile& file : plan) {
    for (const PlannedTable& table : file.tables) {
      const std::string& name = table.name;
      const std::string quoted = "\"" + name + "\"";
      const auto input = std::find_if(
          args.files.begin(), args.files.end(), [&](const std::string& in) {
            return in != kStandardStream &&
                   (name == kStandardStream ? IsStandardOutput(in)
                                            : NamesOneFile(name, in));
          });
      if (input != args.files.end()) {
        faults.Add((name == kStandardStream ? "standard output" : quoted) +
                   " is the input file \"" + *input +
                   "\": an input file is never written");
        continue;
      }
      if (const std::string fault = StandardInputFault(name);
          readsStandardInput && !fault.empty()) {
        faults.Add(fault);
        continue;
      }
      if (name == kStandardStream) continue;
      if (std::any_of(named.begin(), named.end(), [&](const auto& other) {
            return SameTable(name, other);
          })) {
        faults.Add(quoted + " would hold two tables");
      }
      named.push_back(name);
      if (const std::string fault = OutputNameFault(name, args.force);
          !fault.empty()) {
        faults.Add(fault);
      }
    }
  }
  return plan;
}

// The tables of one file under their temporary names, and the comma-
// separated one.
struct OpenTables {
  std::vector<std::unique_ptr<PendingTable>> pending;
  std::ofstream csvFile;
  std::unique_ptr<CsvTable> csv;
};

bool OpenTablesOf(const PlannedFile& file, const NameArguments& args,
                  FileRun& run, OpenTables& open, Reporter& reporter) {
  for (const PlannedTable& table : file.tables) {
    auto pending = std::make_unique<PendingTable>(table.name);
    std::string error;
    if (!pending->Create(error)) {
      reporter.Error(table.name, "cannot be written: " + error);
      return false;
    }
    ReportStaleRemoved(*pending, reporter);
    bool opened;
    if (table.type == 'H' && args.format == "csv") {
      // Written in the large blocks of the engine's tables.
      GiveBlock(open.csvFile);
      open.csvFile.open(pending->WriteName(), pending->OpenMode());
      opened = open.csvFile.is_open();
      if (opened) {
        open.csv = std::make_unique<CsvTable>(
            open.csvFile, args.read.keepColumns, args.read.draws.draws > 0,
            run.TraceLayout(*peloran_traces::NormaliserNamed(args.normalise)));
        run.AddSink(*open.csv);
      }
    } else {
      opened = run.AddTable(table.type, pending->WriteName(),
                            pending->OpenMode(), args.columns);
    }
    if (!opened) {
      reporter.Error(
          table.name == kStandardStream ? "standard output" : table.name,
          "cannot be written");
      return false;
    }
    open.pending.push_back(std::move(pending));
  }
  return true;
}

// Names one file into its tables and reports; returns the exit status.
int NameFile(const PlannedFile& file, int fileIndex, const NameArguments& args,
             DiagramSink* diagram, Reporter& reporter) {
  FileRun run(args.read, reporter, fileIndex);
  if (!run.Open(file.input)) return kExitUsage;
  if (!args.read.keepColumns.empty() && !run.Delimited()) {
    reporter.Error(run.DisplayName(),
                   "--keep-columns keeps columns of database exports and "
                   "spreadsheets; a file of the program's own format has "
                   "none but the name and the values");
    reporter.Note(run.DisplayName() + ": no table written");
    return kExitUsage;
  }
  if (diagram != nullptr) {
    diagram->StartFile(run.DisplayName());
    run.AddSink(*diagram);
  }
  OpenTables open;
  if (!OpenTablesOf(file, args, run, open, reporter)) return kExitUsage;
  NameOnThreads(run, args.threads);
  RunEnd end = RunWithProgress(run, reporter);
  if (open.csv != nullptr) {
    const int error = CloseWritten(open.csvFile);
    if (error != 0 && end != RunEnd::kWriteError) {
      reporter.Error(kProgramName, "cannot write a table of " +
                                       run.DisplayName() + ": " +
                                       std::strerror(error));
      end = RunEnd::kWriteError;
    }
  }
  const std::string& source = run.DisplayName();
  if (DropsItsOutputs(end)) {
    reporter.Note(source + ": no table written");
    return kExitUsage;  // the temporary tables go with `open`
  }
  int status = ExitStatusOf(end, run.Summary());
  std::vector<PendingTable*> tables;
  for (const auto& pending : open.pending) tables.push_back(pending.get());
  std::string written, failed, error;
  if (CommitTogether(tables, args.force, failed, error)) {
    for (const PendingTable* table : tables) {
      written += (written.empty() ? "" : ", ") +
                 (table->ToStandardOutput() ? std::string("standard output")
                                            : table->FinalName());
    }
  } else {
    reporter.Error(failed, "cannot be written: " + error);
    if (tables.size() > 1) reporter.Note(source + ": no table written");
    status = kExitUsage;
  }
  NoteNamedSummary(run, end, written, reporter);
  return status;
}

// The faults of the diagram's file name, among the inputs and the tables.
void CheckDiagramName(const NameArguments& args,
                      const std::vector<PlannedFile>& plan,
                      UsageFaults& faults) {
  if (const std::string fault =
          DiagramNameFault(args.plot, args.files, args.force);
      !fault.empty()) {
    faults.Add(fault);
    return;
  }
  for (const PlannedFile& file : plan) {
    for (const PlannedTable& table : file.tables) {
      const bool bothToStandardOutput =
          args.plot == kStandardStream && table.name == kStandardStream;
      if (bothToStandardOutput ||
          (args.plot != kStandardStream && SameTable(args.plot, table.name))) {
        faults.Add((bothToStandardOutput ? std::string("standard output")
                                         : "\"" + args.plot + "\"") +
                   " would hold a table and the diagram");
        return;
      }
    }
  }
}

int RunName(const NameArguments& args) {
  UsageFaults faults;
  const std::vector<PlannedFile> plan = PlanTables(args, faults);
  if (!args.plot.empty() && !faults.Found()) {
    CheckDiagramName(args, plan, faults);
  }
  if (faults.Found()) return kExitUsage;
  RemoveTemporaryTablesOnSignals();
  Reporter reporter(std::cerr, args.read.quiet);
  // A table on the terminal is not to be drawn over.
  if (args.output == kStandardStream && isatty(STDOUT_FILENO)) {
    reporter.KeepProgressOff();
  }
  diagram::DiagramOptions drawingOptions = args.drawing;
  drawingOptions.openNote = uncertainty::OpenMarkerNote(args.read.draws);
  diagram::TASDiagram diagram(drawingOptions);
  DiagramSink sink(diagram);
  DiagramSink* drawing = args.plot.empty() ? nullptr : &sink;
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    status = std::max(status, NameFile(plan[i], static_cast<int>(i), args,
                                       drawing, reporter));
  }
  // The diagram of all the files is drawn only when every file was read:
  // one missing would be missing without a word.
  if (drawing != nullptr && status == kExitUsage) {
    reporter.Note(std::string(kReportPrefix) + ": no diagram written");
  } else if (drawing != nullptr &&
             !WriteDiagramFile(diagram, args.plot, args.force, reporter)) {
    status = kExitUsage;
  }
  return status;
}

}  // namespace

Subcommand AddNameCommand(CLI::App& app) {
  auto args = std::make_shared<NameArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Name every analysis of each FILE (- for standard input) and write "
      "its tables");
  command
      ->add_option("FILE", args->files,
                   "Analysis files: the program's own tab-delimited files, "
                   "database exports or spreadsheets saved as text")
      ->required();
  AddReadOptions(*command, args->read);
  AddDrawOptions(*command, args->read.draws);
  AddKeepColumnsOption(*command, args->read);
  command
      ->add_option("-t,--tables", args->tables,
                   "Tables: any of S (single half-page), V (vertical "
                   "columns) and H (horizontal rows)")
      ->transform(CLI::Validator(CheckTableTypes, "S|V|H..."))
      ->capture_default_str();
  command
      ->add_option("--columns", args->columns,
                   "Analyses per block of the V table")
      ->check(CLI::Range(1, numTableCols))
      ->capture_default_str();
  CLI::Option* output = command->add_option(
      "-o,--output", args->output,
      "The table, for one input file and one table (- for standard output)");
  CLI::Option* folder = command->add_option(
      "--output-dir", args->outputFolder,
      "Folder of the tables, made with the folders above it when it does "
      "not exist; by default each table is written beside its input, named "
      "after it with _S, _V or _H before the extension (the CSV table ends "
      "in .csv)");
  output->excludes(folder);
  command
      ->add_option("--format", args->format,
                   "The H table: tsv (as the menu writes it) or csv (RFC "
                   "4180, with specimen, root, field and qualifier columns)")
      ->check(CLI::IsMember({"tsv", "csv"}))
      ->capture_default_str();
  CLI::Option* plot =
      command->add_option("--plot", args->plot,
                          "Also draw the TAS diagram of the analyses named, as "
                          "`peloran plot` does, to this SVG file (- for "
                          "standard output)");
  for (CLI::Option* drawing : AddDiagramOptions(*command, args->drawing)) {
    drawing->needs(plot);
  }
  AddNormaliseOption(*command, args->normalise,
                     "the CSV table's ratios of trace elements (Eu/Eu*, "
                     "(La/Yb)N ...)");
  command->add_flag("--force", args->force,
                    "Replace existing tables and diagram");
  AddJobsOptions(*command, args->threads,
                 "Threads that read, name and format the analyses of the "
                 "program's own files, database exports and spreadsheets (an "
                 "export that `peloran check` says why is named on one "
                 "thread); the tables and the diagram are the same for every "
                 "number (default: the processors this run may use; 1 names "
                 "on one thread)");
  return {command, [args] { return RunName(*args); }};
}
