// The command line's options of the importer and of the iron: the reading
// of database exports and spreadsheets, parsed with CLI11.
#ifndef PELORAN_APP_CLI_IMPORT_OPTIONS_H_
#define PELORAN_APP_CLI_IMPORT_OPTIONS_H_

#include <CLI/CLI.hpp>

#include "engine/run/analysis_run.h"

// Adds --input-format, --iron and --adjust-all-iron to command.
void AddImportOptions(CLI::App& command, ReadOptions& options);

// Adds --keep-columns to command.
void AddKeepColumnsOption(CLI::App& command, ReadOptions& options);

#endif  // PELORAN_APP_CLI_IMPORT_OPTIONS_H_
