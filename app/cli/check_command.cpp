// `peloran check`: the columns, lines and first error of each file, in a
// summary of a few lines for a file of any size.

#include "app/cli/check_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/draw_options.h"
#include "engine/import/delimited_parts.h"
#include "engine/run/file_run.h"
#include "engine/run/import_run.h"
#include "engine/run/reports.h"

namespace {

constexpr char kCommandName[] = "check";

// The report is written out once this much of it is held.
constexpr std::size_t kReportBlockBytes = 64 * 1024;

struct CheckArguments {
  std::vector<std::string> files;
  ReadOptions read;
  bool verbose = false;
  JobsArguments jobs;
};

// The report on standard output, written by the program itself so that a
// write that fails (a full disk, a closed pipe) is known, with its reason.
class Report {
 public:
  // Adds one line of the report; the text may hold what the file holds.
  void Line(std::string_view text) {
    held_ += Escaped(text);
    held_ += '\n';
    if (held_.size() >= kReportBlockBytes) Flush();
  }

  // Writes what is held.  False once a write has failed; the rest of the
  // report is then dropped.
  bool Flush() {
    std::size_t written = 0;
    while (failure_ == 0 && written < held_.size()) {
      const ssize_t n =
          write(STDOUT_FILENO, held_.data() + written, held_.size() - written);
      if (n >= 0) {
        written += static_cast<std::size_t>(n);
      } else if (errno != EINTR) {
        failure_ = errno;
      }
    }
    held_.clear();
    return failure_ == 0;
  }

  // The reason of the write that failed, 0 while none has.
  int Failure() const { return failure_; }

 private:
  std::string held_;
  int failure_ = 0;
};

// The columns recognised and ignored in a file of the program's own format,
// as the header names them.
void ListOwnColumns(const FileRun& run, Report& report) {
  const std::string& source = run.DisplayName();
  if (!run.HasHeader()) {
    std::string order;
    for (const CStr6& label : oNames) order += std::string(" ") + label.name;
    report.Line(source + ": no header line: the values are read in the order" +
                order);
    return;
  }
  std::string recognised, ignored;
  long numRecognised = 0, numIgnored = 0;
  for (const HeaderColumn& column : run.Header()) {
    if (column.field >= 0) {
      recognised += (numRecognised++ > 0 ? ", " : "") +
                    std::string(oNames[column.field].name) + " (column " +
                    std::to_string(column.column) + ")";
    } else {
      ignored += (numIgnored++ > 0 ? ", " : "") + ("\"" + column.text + "\" ") +
                 IgnoredColumnPlace(column.column, column.text);
    }
  }
  report.Line(source + ": " + Plural(numRecognised, "column", "columns") +
              " recognised" + (numRecognised > 0 ? ": " + recognised : ""));
  report.Line(source + ": " + Plural(numIgnored, "column", "columns") +
              " ignored" + (numIgnored > 0 ? ": " + ignored : ""));
}

// The columns of the file, by the reader that reads it.
void ListColumns(const FileRun& run, Report& report) {
  if (!run.Delimited()) {
    ListOwnColumns(run, report);
    return;
  }
  std::ostringstream listing;
  ListImportedColumns(*run.Source(), run.DisplayName(), listing);
  std::string_view lines = listing.view();
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    report.Line(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
}

// "2, 5 and 9": the line numbers.
std::string LineList(const std::vector<long>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += i + 1 == lines.size() ? " and " : ", ";
    text += std::to_string(lines[i]);
  }
  return text;
}

// "iron FeOT, split by ...: 197 analyses, the first at lines 4, 5 and 9":
// one line for each kind of iron.
void ListIronKinds(const FileRun& run, Report& report) {
  for (const FileRun::IronKind& kind : run.IronKinds()) {
    const bool allShown =
        kind.analyses == static_cast<long>(kind.firstLines.size());
    report.Line(run.DisplayName() + ": iron " + kind.iron + ": " +
                Plural(kind.analyses, "analysis", "analyses") +
                (allShown ? ", at " : ", the first at ") +
                (kind.firstLines.size() == 1 ? "line " : "lines ") +
                LineList(kind.firstLines));
  }
}

// The cells of the own format that the reader passes over unread, when
// there are any.
void ReportCellsNotRead(const FileRun& run, Report& report) {
  const std::string text = CellsNotReadText(run.Summary());
  if (!text.empty()) report.Line(run.DisplayName() + ": " + text);
}

// The whole report of one file read to its end or to its first error.
void ReportFile(const FileRun& run, RunEnd end, bool verbose, Report& report) {
  const std::string& source = run.DisplayName();
  const FileSummary& summary = run.Summary();
  // Only a file not read as its bytes are says how it was read.
  if (run.Encoding() != peloran_import::TextEncoding::kBytes) {
    report.Line(source + ": read as " + EncodingName(run.Encoding()));
  }
  // An export or a spreadsheet that `name` cannot read in parts says why.
  if (run.Delimited() && run.Source()->HeaderUsable()) {
    const std::string why =
        peloran_import::WhyReadOnOneThread(*run.Source(), run.Encoding());
    if (!why.empty()) {
      report.Line(source +
                  ": named on one thread whatever --jobs says: " + why);
    }
  }
  ListColumns(run, report);
  ReportCellsNotRead(run, report);
  report.Line(source + ": " + Plural(summary.linesRead, "line", "lines") +
              " read: " + DescribeCounts(summary, "would be named"));
  for (const std::string& note : run.Notes()) report.Line(source + ": " + note);
  ListIronKinds(run, report);
  if (verbose) {
    for (const std::string& line : run.IronLines()) {
      report.Line(source + ":" + line);
    }
  }
  if (!run.FirstError().empty()) {
    report.Line(source + ": first error: " + run.FirstError() +
                (end == RunEnd::kDataError ? " (reading stopped there)" : ""));
  }
  if (!summary.rootNames.empty()) {
    report.Line(source + ": root names: " + DescribeRootNames(summary));
  }
}

// The one line of a quiet check: what would be named, and whether reading
// stopped early.
void ReportVerdict(const FileRun& run, RunEnd end, Report& report) {
  const char* stop = end == RunEnd::kDataError ? "; reading stopped at an error"
                     : end == RunEnd::kAllRead
                         ? ""
                         : "; the file was not read to its end";
  report.Line(run.DisplayName() + ": " +
              DescribeCounts(run.Summary(), "would be named") + stop);
}

int CheckFile(const std::string& input, int fileIndex,
              const CheckArguments& args, Reporter& reporter, Report& report) {
  FileRun run(args.read, reporter, fileIndex);
  if (!run.Open(input)) return kExitUsage;
  run.KeepIron(args.verbose);
  NameOnThreads(run, args.jobs);
  const RunEnd end = RunWithProgress(run, reporter);
  if (args.read.quiet) {
    ReportVerdict(run, end, report);
  } else {
    ReportFile(run, end, args.verbose, report);
  }
  return ExitStatusOf(end, run.Summary());
}

int RunCheck(const CheckArguments& args) {
  Reporter reporter(std::cerr, args.read.quiet);
  Report report;
  int status = kExitAllNamed;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    status = std::max(status, CheckFile(args.files[i], static_cast<int>(i),
                                        args, reporter, report));
    // Each file's report is out before the next file is read.
    if (!report.Flush()) {
      reporter.Error(std::string(kProgramName) + " " + kCommandName,
                     std::string("cannot write the report: ") +
                         std::strerror(report.Failure()));
      return kExitUsage;
    }
  }
  return status;
}

}  // namespace

Subcommand AddCheckCommand(CLI::App& app) {
  auto args = std::make_shared<CheckArguments>();
  CLI::App* command = app.add_subcommand(
      kCommandName,
      "Read each FILE as 'name' would and sum up its columns, lines, iron, "
      "flags and first error; write nothing");
  command
      ->add_option("FILE", args->files,
                   "Analysis files (- for standard input): the program's "
                   "own, database exports or spreadsheets saved as text")
      ->required();
  AddReadOptions(*command, args->read);
  AddDrawOptions(*command, args->read.draws);
  command->add_flag("--verbose", args->verbose,
                    "Also a line for each analysis: its line, its iron and "
                    "its flags");
  AddJobsOptions(*command, args->jobs,
                 "Threads that read and name the analyses of each file in "
                 "parts (an export that this report says why is read on one "
                 "thread); the report is the same for every number "
                 "(default: the processors this run may use; 1 reads on one "
                 "thread)");
  return {command, [args] { return RunCheck(*args); }};
}
