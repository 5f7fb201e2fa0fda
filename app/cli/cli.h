// The command line of the program: `peloran name`, `check`, `import` and
// `plot`, their help and the version, parsed with CLI11.
#ifndef PELORAN_APP_CLI_CLI_H_
#define PELORAN_APP_CLI_CLI_H_

// Runs the command line on the program's arguments (argv[1] on) and
// returns the exit status.
int RunCommandLine(int argc, char** argv);

#endif  // PELORAN_APP_CLI_CLI_H_
