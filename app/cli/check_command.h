// `peloran check`: reads each file as `peloran name` would and reports what
// it finds, writing no table.
#ifndef PELORAN_APP_CLI_CHECK_COMMAND_H_
#define PELORAN_APP_CLI_CHECK_COMMAND_H_

#include "app/cli/subcommand.h"

// Adds the subcommand to app.
Subcommand AddCheckCommand(CLI::App& app);

#endif  // PELORAN_APP_CLI_CHECK_COMMAND_H_
