// The options of the draws on the command line (--draws, --sigma, --seed,
// --confidence) and the topic of `peloran help uncertainty`.
#ifndef PELORAN_APP_CLI_DRAW_OPTIONS_H_
#define PELORAN_APP_CLI_DRAW_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>

#include "engine/uncertainty/draws.h"

// Adds --draws, --sigma, --seed and --confidence to command, parsed into
// draws; a sigma file that cannot be read, or holds a fault, is a usage
// error of the arguments, so that nothing is written.
void AddDrawOptions(CLI::App& command, uncertainty::DrawOptions& draws);

// Reads the sigma file at path into draws.sigma; "" when it was read,
// else the report of its fault (a label not known comes with the label
// likely meant).
std::string ReadSigmaFile(const std::string& path,
                          uncertainty::DrawOptions& draws);

// The topic of `peloran help uncertainty`, and its text: the draws, the
// built-in uncertainties with their basis, the sigma file and the columns.
inline constexpr char kUncertaintyTopic[] = "uncertainty";
std::string UncertaintyHelp();

#endif  // PELORAN_APP_CLI_DRAW_OPTIONS_H_
