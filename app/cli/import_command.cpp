// `peloran import`: every analysis of each input file, its iron resolved,
// written under a temporary name and renamed when all files are done.

#include "app/cli/import_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/import/writer.h"
#include "engine/run/file_run.h"
#include "engine/run/outputs.h"
#include "engine/run/reports.h"
#include "engine/table_text.h"

namespace {

constexpr char kCommandName[] = "import";
constexpr char kReportPrefix[] = "peloran import";
// What the default name of the file written puts after the input's name.
constexpr char kImportedSuffix[] = "_imported";
constexpr char kImportedExtension[] = ".txt";

struct ImportArguments {
  std::vector<std::string> files;
  std::string output;
  bool force = false;
  ReadOptions read;
  JobsArguments jobs;
};

// The rows of the program's own format of one analysis as read.
void WriteOwnRows(const ReadAnalysis& a, const std::string& source,
                  std::ostream& rows, Reporter& reporter,
                  ReadRowCounts& counts) {
  const int inexact = peloran_import::WriteOwnRow(rows, a.specimen, a.oxide);
  if (inexact >= 0) {
    counts.rounded += inexact;
    return;
  }
  // No cell of 15 characters holds one of its values: refused whole.
  ++counts.unwritable;
  reporter.Error(source + ":" + std::to_string(a.line),
                 "a value has no cell of 15 characters that the menu "
                 "reads: the analysis is not imported");
}

// The file written: the one given, or for a single input file the input's
// name with "_imported.txt" for its extension, beside it.  "" when there
// is none to choose.
std::string OutputName(const ImportArguments& args) {
  if (!args.output.empty()) return args.output;
  if (args.files.size() != 1 || args.files[0] == kStandardStream) return "";
  return DefaultOutputName(args.files[0], kImportedSuffix, kImportedExtension,
                           "");
}

// The faults of the arguments that the parser cannot see; true when none.
bool CheckArguments(const ImportArguments& args, const std::string& output) {
  bool sound = true;
  auto fault = [&sound](const std::string& text) {
    std::cerr << kReportPrefix << ": " << Escaped(text) << '\n';
    sound = false;
  };
  if (std::count(args.files.begin(), args.files.end(), kStandardStream) > 1) {
    fault("standard input can be read only once");
  }
  if (output.empty()) {
    fault(args.files.size() > 1
              ? std::to_string(args.files.size()) +
                    " input files make one file: give its name with -o"
              : "standard input has no file name to name the file written "
                "after: give -o (- for standard output)");
    return false;
  }
  for (const std::string& input : args.files) {
    if (input == kStandardStream) {
      if (const std::string text = StandardInputFault(output); !text.empty()) {
        fault(text);
      }
      continue;
    }
    if (output == kStandardStream ? IsStandardOutput(input)
                                  : NamesOneFile(output, input)) {
      fault("\"" + output + "\" is the input file \"" + input +
            "\": an input file is never written");
    }
  }
  if (const std::string text = OutputNameFault(output, args.force);
      !text.empty()) {
    fault(text);
  }
  return sound;
}

// Reads one input file into out; returns the exit status of the file.
// writeError keeps the reason of the first write to out that failed.
int ImportFile(const std::string& input, int fileIndex,
               const ImportArguments& args, std::ostream& out, int& writeError,
               Reporter& reporter) {
  FileRun run(args.read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  const std::string& source = run.DisplayName();
  run.WriteRowsOnRead(
      [source](const ReadAnalysis& a, std::ostream& rows, Reporter& reports,
               ReadRowCounts& counts) {
        WriteOwnRows(a, source, rows, reports, counts);
      },
      out);
  NameOnThreads(run, args.jobs);
  const RunEnd end = RunWithProgress(run, reporter);
  if (writeError == 0) writeError = run.RowsWriteError();
  const long rounded = run.RowCounts().rounded;
  const long unwritable = run.RowCounts().unwritable;
  if (const std::string unread = CellsNotReadText(run.Summary());
      !unread.empty()) {
    reporter.Warning(source, unread);
  }
  reporter.Note(source + ": " + DescribeCounts(run.Summary(), "imported"));
  for (const std::string& note : run.Notes()) {
    reporter.Note(source + ": " + note);
  }
  if (const long plutonic = run.Summary().plutonic; plutonic > 0) {
    reporter.Note(source + ": the program's own format holds no rock type: " +
                  "the " + Plural(plutonic, "plutonic rock", "plutonic rocks") +
                  " of the file written get their plutonic names from "
                  "'peloran name --rock-type plutonic' only");
  }
  if (const long metamorphic = run.Summary().metamorphic; metamorphic > 0) {
    reporter.Note(source +
                  ": the program's own format holds no rock type: " + "the " +
                  Plural(metamorphic, "metamorphic rock", "metamorphic rocks") +
                  " of the file written are said to be metamorphic by "
                  "'peloran name --rock-type metamorphic' only");
  }
  if (rounded > 0) {
    reporter.Note(source + ": " + Plural(rounded, "value", "values") +
                  " rounded to the 15 characters of a value cell");
  }
  if (end == RunEnd::kDataError) {
    const long imported = run.Summary().named;
    reporter.Note(source + ": stopped at the data error: the " +
                  Plural(imported, "analysis", "analyses") + " before it " +
                  (imported == 1 ? "is" : "are") + " imported");
  }
  const int status = ExitStatusOf(end, run.Summary());
  return unwritable > 0 ? std::max(status, kExitDataError) : status;
}

int RunImport(const ImportArguments& args) {
  const std::string output = OutputName(args);
  if (!CheckArguments(args, output)) return kExitUsage;
  const std::string where =
      output == kStandardStream ? std::string("standard output") : output;
  RemoveTemporaryTablesOnSignals();
  Reporter reporter(std::cerr, args.read.quiet);
  PendingTable pending(output);
  std::string error;
  if (!pending.Create(error)) {
    reporter.Error(where, "cannot be written: " + error);
    return kExitUsage;
  }
  ReportStaleRemoved(pending, reporter);
  // The file goes out in the large blocks of the tables.
  std::ofstream out;
  GiveBlock(out);
  out.open(pending.WriteName(), pending.OpenMode());
  if (!out.is_open()) {
    reporter.Error(where,
                   std::string("cannot be written: ") + std::strerror(errno));
    return kExitUsage;
  }
  peloran_import::WriteOwnHeader(out);
  int writeError = out.fail() ? errno : 0;
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(status, ImportFile(args.files[i], static_cast<int>(i),
                                         args, out, writeError, reporter));
  }
  const int closeError = CloseWritten(out);
  if (writeError == 0) writeError = closeError;
  if (writeError != 0) {
    reporter.Error(
        where, std::string("cannot be written: ") + std::strerror(writeError));
    status = kExitUsage;
  }
  if (status == kExitUsage) {
    reporter.Note(std::string(kReportPrefix) + ": nothing written");
    return status;
  }
  if (!pending.Commit(args.force, error)) {
    reporter.Error(where, "cannot be written: " + error);
    return kExitUsage;
  }
  reporter.Note("wrote " + where);
  return status;
}

}  // namespace

Subcommand AddImportCommand(CLI::App& app) {
  auto args = std::make_shared<ImportArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Write the analyses of each FILE (- for standard input), their iron "
      "resolved, as one tab-delimited file that the menu's batch task reads");
  command
      ->add_option("FILE", args->files,
                   "Analysis files: the program's own, database exports "
                   "(GEOROC, EarthChem) or spreadsheets saved as text")
      ->required();
  command->add_option(
      "-o,--output", args->output,
      "The file written (- for standard output); by default, for one input "
      "file, its name with _imported.txt for its extension, beside it "
      "(lavas.csv: lavas_imported.txt); required for several input files "
      "or standard input");
  command->add_flag("--force", args->force, "Replace an existing file");
  // The analyses are written as read, before any recalculation: --recalc
  // and --co2 would change nothing.
  AddReadingOptions(*command, args->read);
  AddJobsOptions(*command, args->jobs,
                 "Threads that read the analyses of each file in parts (an "
                 "export that `peloran check` says why is read on one "
                 "thread); the file written is the same for every number "
                 "(default: the processors this run may use; 1 reads on one "
                 "thread)");
  return {command, [args] { return RunImport(*args); }};
}
