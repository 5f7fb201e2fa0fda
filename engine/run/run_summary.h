// What a run of one file ends with on every face that names files (the
// command line, the page): its exit status and the texts of its summary.
#ifndef PELORAN_ENGINE_RUN_RUN_SUMMARY_H_
#define PELORAN_ENGINE_RUN_RUN_SUMMARY_H_

#include <string>

#include "engine/run/analysis_run.h"
#include "engine/run/file_run.h"

class Reporter;

// Exit statuses; a run over several files ends with the highest.
inline constexpr int kExitAllNamed = 0;
inline constexpr int kExitDataError = 1;  // a data error or a refused line
inline constexpr int kExitUsage = 2;      // or a file unreadable, unwritable

// The exit status of one file's run.
int ExitStatusOf(RunEnd end, const FileSummary& summary);

// True when nothing of a run that ended so is kept: a table could not be
// written, the engine met a state it cannot go on from, or the file cannot
// give what the options ask for.
bool DropsItsOutputs(RunEnd end);

// "112 analyses named; 3 lines skipped (2 empty, 1 with neither name nor
// value) ...": the counts of a summary; verb is "named" or "read".
std::string DescribeCounts(const FileSummary& summary, const char* verb);

// "Basalt 40, Andesite 12": the root names, the most frequent first.
std::string DescribeRootNames(const FileSummary& summary);

// "4 cells beyond the 29 value columns are not read (on 2 lines, from line
// 7)": the cells of the own format that the reader passed over unread;
// empty when there were none.
std::string CellsNotReadText(const FileSummary& summary);

// Notes the summary of a file that run named and ended with end: the cells
// it did not read (a warning), its counts, the notes of the importer, the data
// error that stopped it, the tables written (written: their names; nothing when
// empty) and its root names.
void NoteNamedSummary(const FileRun& run, RunEnd end,
                      const std::string& written, Reporter& reporter);

#endif  // PELORAN_ENGINE_RUN_RUN_SUMMARY_H_
