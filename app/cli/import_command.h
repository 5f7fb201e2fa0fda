// `peloran import`: analyses of any input the command line reads, written
// as the program's own tab-delimited file for the menu's batch task.
#ifndef PELORAN_APP_CLI_IMPORT_COMMAND_H_
#define PELORAN_APP_CLI_IMPORT_COMMAND_H_

#include "app/cli/subcommand.h"

// Registers the subcommand with app.
Subcommand AddImportCommand(CLI::App& app);

#endif  // PELORAN_APP_CLI_IMPORT_COMMAND_H_
