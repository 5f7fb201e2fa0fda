// `peloran check`: the columns, lines and first error of each file.

#include "app/cli/check_command.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/import_run.h"
#include "app/cli/reports.h"

namespace {

constexpr char kCommandName[] = "check";

struct CheckArguments {
  std::vector<std::string> files;
  ReadOptions read;
};

// The columns recognised and ignored, as the header names them.
void ListColumns(const ImportRun& run, std::ostream& out) {
  const std::string& source = run.DisplayName();
  if (run.Delimited()) {
    ListImportedColumns(*run.Source(), source, out);
    return;
  }
  if (!run.HasHeader()) {
    out << source << ": no header line: the values are read in the order";
    for (const CStr6& label : oNames) out << ' ' << label.name;
    out << '\n';
    return;
  }
  std::string recognised, ignored;
  long numRecognised = 0, numIgnored = 0;
  for (const HeaderColumn& column : run.Header()) {
    const std::string place = " (column " + std::to_string(column.column) + ")";
    if (column.field >= 0) {
      recognised += (numRecognised++ > 0 ? ", " : "") +
                    std::string(oNames[column.field].name) + place;
    } else {
      ignored +=
          (numIgnored++ > 0 ? ", " : "") + ("\"" + column.text + "\"") + place;
    }
  }
  out << source << ": " << numRecognised
      << (numRecognised == 1 ? " column" : " columns") << " recognised"
      << (numRecognised > 0 ? ": " + recognised : "") << '\n';
  out << source << ": " << numIgnored
      << (numIgnored == 1 ? " column" : " columns") << " ignored"
      << (numIgnored > 0 ? ": " + ignored : "") << '\n';
}

int CheckFile(const std::string& input, int fileIndex,
              const CheckArguments& args, Reporter& reporter) {
  ImportRun run(args.read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  run.KeepIronLines();
  const RunEnd end = RunWithProgress(run, reporter);
  if (args.read.quiet) return ExitStatusOf(end, run.Summary());
  const std::string& source = run.DisplayName();
  const FileSummary& summary = run.Summary();
  // Only a file not read as its bytes are says how it was read.
  if (run.Encoding() != peloran_import::TextEncoding::kBytes) {
    std::cout << source << ": read as " << EncodingName(run.Encoding()) << '\n';
  }
  ListColumns(run, std::cout);
  std::cout << source << ": " << summary.linesRead
            << " lines read: " << DescribeCounts(summary, "would be named")
            << '\n';
  for (const std::string& note : run.Notes()) {
    std::cout << source << ": " << note << '\n';
  }
  for (const std::string& line : run.IronLines()) {
    std::cout << source << ":" << line << '\n';
  }
  if (!run.FirstError().empty()) {
    std::cout << source << ": first error: " << run.FirstError()
              << (end == RunEnd::kDataError ? " (reading stopped there)" : "")
              << '\n';
  }
  if (!summary.rootNames.empty()) {
    std::cout << source << ": root names: " << DescribeRootNames(summary)
              << '\n';
  }
  return ExitStatusOf(end, summary);
}

int RunCheck(const CheckArguments& args) {
  Reporter reporter(std::cerr, args.read.quiet);
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(
        status, CheckFile(args.files[i], static_cast<int>(i), args, reporter));
  }
  return status;
}

}  // namespace

Subcommand AddCheckCommand(CLI::App& app) {
  auto args = std::make_shared<CheckArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Read each FILE as 'name' would and list its columns, lines and first "
      "error; write nothing");
  command
      ->add_option("FILE", args->files,
                   "Analysis files (- for standard input): the program's "
                   "own, database exports or spreadsheets saved as text")
      ->required();
  AddReadOptions(*command, args->read);
  return {command, [args] { return RunCheck(*args); }};
}
