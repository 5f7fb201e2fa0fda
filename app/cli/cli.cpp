// The command line's parser and what its subcommands share.

#include "app/cli/cli.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include "app/cli/check_command.h"
#include "app/cli/import_command.h"
#include "app/cli/import_run.h"
#include "app/cli/name_command.h"
#include "app/cli/plot_command.h"
#include "app/cli/reports.h"

#ifndef PELORAN_VERSION
#error "PELORAN_VERSION must be defined by the build"
#endif

namespace {

constexpr char kDescription[] =
    "PELORAN " PELORAN_VERSION
    ": CIPW norm and TAS names of volcanic rock analyses.\n"
    "Without arguments the program starts its menu.";

constexpr char kExitStatuses[] =
    "Exit status:\n"
    "  0  every analysis was named (check: would be named)\n"
    "  1  a data error ended a file, or --on-error skip refused a line\n"
    "  2  a usage error, or a file that could not be read or written\n"
    "\n"
    "Run 'peloran help COMMAND' for the options of a command.";

// The engine's own reports (its progress lines, summaries, warnings) are
// for the menu's console; the command line reports in its own form.
std::ostream& DiscardedReports() {
  static std::ostream discarded(nullptr);
  return discarded;
}

std::string UsageErrorMessage(const CLI::App* /*app*/, const CLI::Error& e) {
  return std::string(kProgramName) + ": " + e.what() +
         "\nRun 'peloran --help' for more information.\n";
}

// Prints the help of the subcommand named topic, or of the program.
int ShowHelp(const CLI::App& app, const std::string& topic) {
  if (topic.empty()) {
    std::cout << app.help();
    return kExitAllNamed;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == topic) {
      std::cout << command->help(kProgramName);
      return kExitAllNamed;
    }
  }
  std::cerr << kProgramName << ": no command named \"" << topic << "\"\n";
  return kExitUsage;
}

// "name, check and help": the commands in the order of the help.
std::string CommandNames(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = app.get_subcommands({});
  std::string names;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) names += i + 1 < commands.size() ? ", " : " and ";
    names += commands[i]->get_name();
  }
  return names;
}

std::string Plural(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void AddReadOptions(CLI::App& command, ReadOptions& options) {
  AddWordOption<ERecalculate>(
      command, "-r,--recalc",
      {{"anhydrous", kWaterCO2Free},
       {"hydrous", kWithWaterCO2},
       {"none", kDontRecalculate}},
      options.recalcMode, "anhydrous",
      "Recalculation to 100 %: anhydrous (water and CO2 removed, the "
      "recommended option), hydrous (kept), none");
  AddWordOption<ECO2Usage>(command, "--co2",
                           {{"na-carbonate", kCO2AsNaCarb},
                            {"carbonates", kCO2AsCaMgFeCarb},
                            {"other", kCO2AsOthers}},
                           options.CO2usage, "carbonates",
                           "Where the norm puts CO2 that the recalculation "
                           "keeps: na-carbonate (Na2CO3 first), carbonates "
                           "(CaCO3, MgCO3, FeCO3), other");
  AddWordOption<OnDataError>(
      command, "--on-error",
      {{"stop", OnDataError::kStop}, {"skip", OnDataError::kSkip}},
      options.onError, "stop",
      "A bad cell: stop ends the file with its report (the tables hold "
      "every analysis before it); skip reports the line and reads on "
      "without it");
  command.add_flag("-q,--quiet", options.quiet,
                   "Errors only: no warnings, summary or progress line");
  AddImportOptions(command, options);
}

int RunCommandLine(int argc, char** argv) {
  SetReportStream(DiscardedReports());
  CLI::App app(kDescription, kProgramName);
  app.set_version_flag("--version", "peloran " PELORAN_VERSION);
  app.footer(kExitStatuses);
  app.require_subcommand(1);
  app.failure_message(UsageErrorMessage);

  std::vector<Subcommand> commands = {AddNameCommand(app), AddCheckCommand(app),
                                      AddImportCommand(app),
                                      AddPlotCommand(app)};
  CLI::App* help = app.add_subcommand("help", "Show the help of a command");
  std::string topic;
  help->add_option("command", topic, "name, check, import or plot");

  // The parser would call an unknown word only a missing command.
  const std::string first = argv[1];
  const auto known = app.get_subcommands([&first](const CLI::App* command) {
    return command->get_name() == first;
  });
  if (first[0] != '-' && known.empty()) {
    std::cerr << kProgramName << ": there is no command \"" << first
              << "\": the commands are " << CommandNames(app) << '\n';
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are asked for and end well; every other fault of
    // the arguments is a usage error.
    const int status = app.exit(e, std::cout, std::cerr);
    return status == 0 ? kExitAllNamed : kExitUsage;
  }
  if (help->parsed()) return ShowHelp(app, topic);
  for (const Subcommand& command : commands) {
    if (command.parser->parsed()) return command.run();
  }
  return kExitUsage;
}

int ExitStatusOf(RunEnd end, const FileSummary& summary) {
  switch (end) {
    case RunEnd::kAllRead:
      return summary.refusedLines > 0 ? kExitDataError : kExitAllNamed;
    case RunEnd::kDataError:
      return kExitDataError;
    default:
      return kExitUsage;
  }
}

std::string DescribeCounts(const FileSummary& summary, const char* verb) {
  std::string text = Plural(summary.named, "analysis ", "analyses ") + verb;
  if (const long skipped = summary.SkippedLines(); skipped > 0) {
    std::vector<std::string> kinds;
    if (summary.emptyLines > 0) {
      kinds.push_back(std::to_string(summary.emptyLines) + " empty");
    }
    if (summary.zeroLines > 0) {
      kinds.push_back(std::to_string(summary.zeroLines) +
                      " with no value above zero");
    }
    if (summary.unreadLastLines > 0) {
      kinds.push_back(std::to_string(summary.unreadLastLines) +
                      " unended last line below 0.1 %");
    }
    text += "; " + Plural(skipped, "line", "lines") + " skipped (";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      text += (i > 0 ? ", " : "") + kinds[i];
    }
    text += ")";
  }
  if (summary.nameOnlyLines > 0) {
    text += "; " + Plural(summary.nameOnlyLines, "line", "lines") +
            " with only a name, named as all-zero analyses";
  }
  if (summary.unbalancedNorms > 0) {
    text += "; " + Plural(summary.unbalancedNorms, "norm", "norms") +
            " did not balance";
  }
  if (summary.refusedLines > 0) {
    text += "; " + Plural(summary.refusedLines, "line", "lines") + " refused";
  }
  return text;
}

std::string DescribeRootNames(const FileSummary& summary) {
  std::vector<std::pair<std::string, long>> names(summary.rootNames.begin(),
                                                  summary.rootNames.end());
  std::stable_sort(
      names.begin(), names.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [root, count] : names) {
    if (!text.empty()) text += ", ";
    text += (root.empty() ? std::string("(no name)") : root) + " " +
            std::to_string(count);
  }
  return text;
}

RunEnd RunWithProgress(AnalysisRun& run, Reporter& reporter) {
  ProgressLine progress(reporter,
                        reporter.ProgressAllowed() && ReportsGoToTerminal(),
                        run.InputSize());
  // The position in the file costs a system call: it is asked for only
  // when the line is drawn.
  return run.NameAll([&] {
    if (progress.Due()) progress.Draw(run.Summary().named, run.BytesRead());
    return false;
  });
}
