// `peloran import`: every analysis of each input file, its iron resolved,
// written under a temporary name and renamed when all files are done.

#include "app/cli/import_command.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/import_run.h"
#include "app/cli/outputs.h"
#include "app/cli/reports.h"
#include "engine/import/writer.h"

namespace {

constexpr char kCommandName[] = "import";
constexpr char kReportPrefix[] = "peloran import";

struct ImportArguments {
  std::vector<std::string> files;
  std::string output;
  bool force = false;
  ReadOptions read;
};

// The faults of the arguments that the parser cannot see; true when none.
bool CheckArguments(const ImportArguments& args) {
  bool sound = true;
  auto fault = [&sound](const std::string& text) {
    std::cerr << kReportPrefix << ": " << text << '\n';
    sound = false;
  };
  if (std::count(args.files.begin(), args.files.end(), kStandardStream) > 1) {
    fault("standard input can be read only once");
  }
  for (const std::string& input : args.files) {
    if (input == kStandardStream) continue;
    if (args.output == kStandardStream ? IsStandardOutput(input)
                                       : NamesOneFile(args.output, input)) {
      fault("\"" + args.output + "\" is the input file \"" + input +
            "\": an input file is never written");
    }
  }
  if (const std::string text = OutputNameFault(args.output, args.force);
      !text.empty()) {
    fault(text);
  }
  return sound;
}

// Reads one input file into out; returns the exit status of the file.
int ImportFile(const std::string& input, int fileIndex,
               const ImportArguments& args, std::ostream& out,
               Reporter& reporter) {
  ImportRun run(args.read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  long rounded = 0;
  run.OnRead([&](const ReadAnalysis& a) {
    rounded += peloran_import::WriteOwnRow(out, a.specimen, a.oxide);
  });
  const RunEnd end = RunWithProgress(run, reporter);
  const std::string& source = run.DisplayName();
  reporter.Note(source + ": " + DescribeCounts(run.Summary(), "imported"));
  for (const std::string& note : run.Notes()) {
    reporter.Note(source + ": " + note);
  }
  if (rounded > 0) {
    reporter.Note(source + ": " + std::to_string(rounded) +
                  " values rounded to the 15 characters of a value cell");
  }
  if (end == RunEnd::kDataError) {
    reporter.Note(source + ": stopped at the data error: the " +
                  std::to_string(run.Summary().named) +
                  " analyses before it are imported");
  }
  return ExitStatusOf(end, run.Summary());
}

int RunImport(const ImportArguments& args) {
  if (!CheckArguments(args)) return kExitUsage;
  RemoveTemporaryTablesOnSignals();
  Reporter reporter(std::cerr, args.read.quiet);
  PendingTable pending(args.output);
  std::string error;
  if (!pending.Create(error)) {
    reporter.Error(args.output, "cannot be written: " + error);
    return kExitUsage;
  }
  ReportStaleRemoved(pending, reporter);
  std::ofstream out(pending.WriteName(), pending.OpenMode());
  if (!out.is_open()) {
    reporter.Error(args.output, "cannot be written");
    return kExitUsage;
  }
  peloran_import::WriteOwnHeader(out);
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(status, ImportFile(args.files[i], static_cast<int>(i),
                                         args, out, reporter));
  }
  out.close();
  if (out.fail()) {
    reporter.Error(args.output, "cannot be written");
    return kExitUsage;
  }
  if (status == kExitUsage) {
    reporter.Note(std::string(kReportPrefix) + ": nothing written");
    return status;
  }
  if (!pending.Commit(args.force, error)) {
    reporter.Error(args.output, "cannot be written: " + error);
    return kExitUsage;
  }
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
  command
      ->add_option("-o,--output", args->output,
                   "The file written (- for standard output)")
      ->required();
  command->add_flag("--force", args->force, "Replace an existing file");
  AddReadOptions(*command, args->read);
  return {command, [args] { return RunImport(*args); }};
}
