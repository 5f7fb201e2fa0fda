// What the subcommands of the command line share: the exit statuses, the
// registration of a subcommand, the options of every subcommand that reads
// analyses, and the texts of a file's summary.
#ifndef PELORAN_APP_CLI_SUBCOMMAND_H_
#define PELORAN_APP_CLI_SUBCOMMAND_H_

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "app/cli/import_options.h"
#include "app/cli/word_option.h"
#include "engine/run/file_run.h"
#include "engine/run/run_summary.h"

// A subcommand as registered: its parser and its work once the arguments
// are parsed, which returns the exit status.
struct Subcommand {
  CLI::App* parser;
  std::function<int()> run;
};

// Adds to command the options that every subcommand naming analyses
// takes: those of AddNamingOptions and of AddReadingOptions.
void AddReadOptions(CLI::App& command, ReadOptions& options);

// Adds --recalc and --co2, which only a subcommand that names analyses
// uses, parsed into options.
void AddNamingOptions(CLI::App& command, ReadOptions& options);

// Adds the options of every subcommand that reads analyses: --on-error,
// --quiet and those of AddImportOptions, parsed into options.
void AddReadingOptions(CLI::App& command, ReadOptions& options);

// The threads that a subcommand names the analyses of a file on, and the
// size of the parts of the file they share (0: the engine's choice).
struct JobsArguments {
  int jobs;  // every processor this run may use, by default
  std::size_t blockBytes = 0;
  JobsArguments();
};

// Adds -j/--jobs, described by help, and the parts' size, which the tests
// set and the help does not show.
void AddJobsOptions(CLI::App& command, JobsArguments& args,
                    const std::string& help);

// Has run name its file in parts on the threads of args, where it can.
void NameOnThreads(FileRun& run, const JobsArguments& args);

// Reads one file of run with the progress line, and returns how it ended.
RunEnd RunWithProgress(FileRun& run, Reporter& reporter);

#endif  // PELORAN_APP_CLI_SUBCOMMAND_H_
