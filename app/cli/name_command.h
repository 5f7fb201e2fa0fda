// `peloran name`: names every analysis of each file and writes the tables.
#ifndef PELORAN_APP_CLI_NAME_COMMAND_H_
#define PELORAN_APP_CLI_NAME_COMMAND_H_

#include "app/cli/subcommand.h"

// Adds the subcommand to app.
Subcommand AddNameCommand(CLI::App& app);

#endif  // PELORAN_APP_CLI_NAME_COMMAND_H_
