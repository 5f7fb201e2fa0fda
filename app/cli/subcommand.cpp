// What the subcommands of the command line share.

#include "app/cli/subcommand.h"

#include "engine/parallel/parallel_batch.h"
#include "engine/run/parallel_run.h"
#include "engine/run/reports.h"

namespace {

// More naming threads than this would only hold more blocks in memory.
constexpr int kMostJobs = 256;
constexpr std::size_t kLargestBlock = std::size_t{1} << 30;

}  // namespace

JobsArguments::JobsArguments() : jobs(UsableProcessors()) {}

void AddJobsOptions(CLI::App& command, JobsArguments& args,
                    const std::string& help) {
  command.add_option("-j,--jobs", args.jobs, help)
      ->check(CLI::Range(1, kMostJobs));
  // The parts of the file that the threads share, in bytes: the tests make
  // them small, so that a small file is cut into many.  Not in the help.
  command.add_option("--block-size", args.blockBytes)
      ->check(CLI::Range(std::size_t{1}, kLargestBlock))
      ->group("");
}

void NameOnThreads(FileRun& run, const JobsArguments& args) {
  if (args.jobs > 1) {
    run.NameInParts(ParallelLinesNamer(args.jobs, args.blockBytes));
  }
}

void AddReadOptions(CLI::App& command, ReadOptions& options) {
  AddNamingOptions(command, options);
  AddReadingOptions(command, options);
}

void AddNamingOptions(CLI::App& command, ReadOptions& options) {
  AddWordOption<ERecalculate>(
      command, "-r,--recalc", kRecalcWords, options.recalcMode, kDefaultRecalc,
      "Recalculation to 100 %: anhydrous (water and CO2 removed, the "
      "recommended option), hydrous (kept), none");
  AddWordOption<ECO2Usage>(command, "--co2", kCO2Words, options.CO2usage,
                           kDefaultCO2,
                           "Where the norm puts CO2 that the recalculation "
                           "keeps: na-carbonate (Na2CO3 first), carbonates "
                           "(CaCO3, MgCO3, FeCO3), other");
}

void AddReadingOptions(CLI::App& command, ReadOptions& options) {
  AddWordOption<OnDataError>(
      command, "--on-error", kOnErrorWords, options.onError, kDefaultOnError,
      "A bad cell: stop ends the file with its report (what is written "
      "holds every analysis before it); skip reports the line and reads on "
      "without it.  In the program's own format a carriage return without "
      "a line feed is an error of its line, which skip refuses up to its "
      "line feed: lines ended by carriage returns alone cannot be told "
      "apart there (--input-format delimited reads them; auto does so when "
      "the first line ends so); a bad header line, or a line longer than 1 "
      "MiB, ends the file even with skip");
  AddWordOption<RockTypeChoice>(
      command, "--rock-type", kRockTypeWords, options.rockType,
      kDefaultRockType,
      "The names the analyses get: volcanic (the TAS names of volcanic "
      "rocks), plutonic (the plutonic names of the TAS fields: gabbro, "
      "diorite, granite ...), metamorphic (the volcanic names, as the "
      "protoliths of metamorphic rocks, with the flag metamorphic), auto "
      "(plutonic for the rows whose rock-type column says so, GEOROC's "
      "ROCK TYPE PLU or EarthChem's TYPE PLUTONIC; metamorphic for MET or "
      "METAMORPHIC; volcanic for the others and for files without such a "
      "column, as the program's own format is)");
  command.add_flag("-q,--quiet", options.quiet,
                   "Errors only: no warnings, summary or progress line "
                   "(check: one line for each file)");
  AddImportOptions(command, options);
  // Before the footer of the program (the exit statuses) that the command
  // takes over.
  command.footer([] {
    return std::string(
        "The quality flags of the analyses (hydrous, total, iron-split, "
        "below-detection) are explained by 'peloran help flags'.\n");
  });
}

RunEnd RunWithProgress(FileRun& run, Reporter& reporter) {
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
