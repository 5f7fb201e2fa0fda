// The command line's parser: the subcommands, their help and the version.

#include "app/cli/cli.h"

#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/cli/check_command.h"
#include "app/cli/draw_options.h"
#include "app/cli/import_command.h"
#include "app/cli/name_command.h"
#include "app/cli/plot_command.h"
#include "app/cli/subcommand.h"
#include "engine/reports.h"
#include "engine/run/reports.h"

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

// The topic of `peloran help flags`.
constexpr char kFlagsTopic[] = "flags";

// What each quality flag says of an analysis.
constexpr char kFlagsHelp[] =
    "Quality flags: the checks made by hand before a TAS name is trusted.\n"
    "Each analysis named gets the flags that apply to it.  They are counted\n"
    "in the summary of name, plot and import and in the report of check,\n"
    "given for each analysis by 'check --verbose', and written in the flags\n"
    "column at the end of the CSV table (name --format csv), separated by\n"
    "spaces.  A flag changes neither the norm nor the name.\n"
    "\n"
    "  hydrous          H2O+ above 2 % or CO2 above 0.5 % (weight %, as\n"
    "                   given): more than the TAS classification admits for\n"
    "                   a fresh rock.  A loss on ignition does not count.\n"
    "  total            the analysed total before recalculation is outside\n"
    "                   97 to 103 % both for the oxides alone (SiO2 to S,\n"
    "                   with H2O+, H2O- and CO2 where given and the total\n"
    "                   iron as given) and for the oxides with the volatiles\n"
    "                   given beside them (a loss on ignition or total water:\n"
    "                   LOI, H2O, H2OT); a total that reaches 97 to 103 %\n"
    "                   either way raises no flag.\n"
    "  iron-split       the analysis gives total iron only (FeOT, Fe2O3T, or\n"
    "                   one of FeO and Fe2O3 without a total), and its FeO "
    "and\n"
    "                   Fe2O3 come from the --iron rule (le-maitre-volcanic\n"
    "                   by default; --adjust-all-iron: every analysis with\n"
    "                   iron).  Never with --iron measured.\n"
    "  below-detection  a field is given only as below detection (\"bdl\",\n"
    "                   \"<0.01\") or as a negative number, and is taken as "
    "0\n"
    "                   or replaced as --below-detection says.\n"
    "                   An empty or not determined cell (\"n.d.\", \"NA\") "
    "sets\n"
    "                   no flag; files of the program's own format hold no\n"
    "                   such cells.\n"
    "  uncertain-name   with --draws: the root name is held by fewer of the\n"
    "                   draws than --confidence asks (see 'peloran help\n"
    "                   uncertainty').\n"
    "  iron-sensitive   with --draws: the root name changes with the iron\n"
    "                   rule (the column iron_roots).\n"
    "\n"
    "Two flags say how the names were given; the summary counts the\n"
    "metamorphic rocks beside the plutonic ones:\n"
    "\n"
    "  metamorphic      the rock-type column says metamorphic (GEOROC's MET,\n"
    "                   EarthChem's METAMORPHIC) or --rock-type metamorphic\n"
    "                   was given: the rock is named by the volcanic rules,\n"
    "                   as its protolith, and its scheme is metamorphic.\n"
    "  qapf-differs     a plutonic rock whose normative name (the qapf\n"
    "                   column: Q'-ANOR, or the ultramafic names) is of\n"
    "                   another kind than its TAS name: a tonalite or\n"
    "                   trondhjemite named Granite, a pyroxenite named\n"
    "                   Peridotite.  The TAS name stays.\n";

// The engine's own reports (its progress lines, summaries, warnings) are
// for the menu's console; the command line reports in its own form.
std::ostream& DiscardedReports() {
  static std::ostream discarded(nullptr);
  return discarded;
}

constexpr char kMoreInformation[] =
    "Run 'peloran --help' for more information.\n";

// The last line of a usage error: where the options of the command given
// are (or of the program, when none was given).
std::string WhereTheOptionsAre(const CLI::App* command) {
  if (command == nullptr || command->get_parent() == nullptr) {
    return kMoreInformation;
  }
  const std::string name = command->get_name();
  return "Run 'peloran help " + name + "' for the options of " + name + ".\n";
}

// The subcommand of app that the arguments name; null for none.
const CLI::App* CommandGiven(const CLI::App* app) {
  for (const CLI::App* command : app->get_subcommands({})) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

std::string UsageErrorMessage(const CLI::App* app, const CLI::Error& e) {
  return std::string(kProgramName) + ": " + Escaped(e.what()) + "\n" +
         WhereTheOptionsAre(CommandGiven(app));
}

// True for a word of the command line that the parser takes for an option.
bool LooksLikeOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

// Reports the first word that command took for an option it does not know,
// with the way to give a file whose name starts with a dash; false when
// there is none.  The parser itself would call it an unexpected argument,
// or only say that FILE is missing.
bool ReportUnknownOption(const CLI::App& command) {
  for (const std::string& word : command.remaining()) {
    if (!LooksLikeOption(word)) continue;
    std::error_code ignored;
    const bool singleDash = word[1] != '-';
    std::cerr << kProgramName << ' ' << command.get_name()
              << ": unknown option \"" << Escaped(word) << '"';
    if ((singleDash && word.size() > 2) ||
        std::filesystem::exists(word, ignored)) {
      std::cerr << ": a file whose name starts with a dash is given as \"./"
                << Escaped(word) << "\" or after \"--\"";
    }
    std::cerr << '\n' << WhereTheOptionsAre(&command);
    return true;
  }
  return false;
}

// Prints the help of the subcommand named topic, or of the program.
int ShowHelp(const CLI::App& app, const std::string& topic) {
  if (topic.empty()) {
    std::cout << app.help();
    return kExitAllNamed;
  }
  if (topic == kFlagsTopic) {
    std::cout << kFlagsHelp;
    return kExitAllNamed;
  }
  if (topic == kUncertaintyTopic) {
    std::cout << UncertaintyHelp();
    return kExitAllNamed;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == topic) {
      std::cout << command->help(kProgramName);
      return kExitAllNamed;
    }
  }
  std::cerr << kProgramName << ": no command named \"" << Escaped(topic)
            << "\"\n";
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

}  // namespace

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
  CLI::App* help = app.add_subcommand(
      "help",
      "Show the help of a command, of the quality flags (flags) or of the "
      "names under analytical uncertainty (uncertainty)");
  std::string topic;
  help->add_option("command", topic,
                   "name, check, import, plot, flags or uncertainty");

  // The parser would call an unknown word only a missing command.
  const std::string first = argv[1];
  const auto known = app.get_subcommands([&first](const CLI::App* command) {
    return command->get_name() == first;
  });
  if (first[0] != '-' && known.empty()) {
    std::cerr << kProgramName << ": there is no command \"" << Escaped(first)
              << "\": the commands are " << CommandNames(app) << '\n';
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    for (const Subcommand& command : commands) {
      if (ReportUnknownOption(*command.parser)) return kExitUsage;
    }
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
