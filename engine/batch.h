// The batch loop: every analysis of an open input file named and written to
// the open tables, one after the other.
#ifndef PELORAN_ENGINE_BATCH_H_
#define PELORAN_ENGINE_BATCH_H_

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/peloran.h"
#include "engine/plutonic_names.h"

// Asks whether a long run is to stop after the current step.
using StopTest = std::function<bool()>;

// Names, one after the other, the analyses of pel's open input file and
// writes each to pel's open tables, until the data end or stopRequested()
// is true after an analysis.  At the end of the data the reader has written
// the last block of a vertical table and reported the summary (EndOfFile);
// a stop leaves both undone.  The files stay open.
void NameEveryAnalysis(PELORAN& pel, ERecalculate recalcMode,
                       ECO2Usage CO2usage, const StopTest& stopRequested);

// Names the analysis that pel's reader has just read and writes it to pel's
// open tables: the step of the batch loop after each reading.
void NameReadAnalysis(PELORAN& pel, ERecalculate recalcMode,
                      ECO2Usage CO2usage);

// Names the current analysis of pel by scheme and appends the names to its
// specimen name, as PELORAN::GetTASName does for the volcanic names: the
// naming step of a run that knows the rock type of each analysis, which may
// itself be the run's GetTASName.  Every scheme but the plutonic (the
// metamorphic among them) has the volcanic names.
void NameByScheme(PELORAN& pel, ERecalculate recalcMode, ECO2Usage CO2usage,
                  NamingScheme scheme);

// Names the analysis of specimen (its first 255 bytes) with the analysed fields
// of oxide (SiO2 .. S), read by a reader of another kind than pel's, and writes
// it to pel's open tables, as the batch loop names and writes each analysis it
// reads: pel counts it as read.
void NameOneAnalysis(PELORAN& pel, std::string_view specimen,
                     const SOxidepc& oxide, ERecalculate recalcMode,
                     ECO2Usage CO2usage);

// The end of the data of analyses given to NameOneAnalysis: writes the
// last block of a vertical table, as the batch loop does at the end of the
// data.
void EndNamedData(PELORAN& pel);

// Loads the analysis of specimen (its first 255 bytes) with the analysed
// fields of oxide (SiO2 .. S) into pel, as the batch loop's reader leaves
// an analysis it has read, to be named: pel counts it as read.
void LoadAnalysis(PELORAN& pel, std::string_view specimen,
                  const SOxidepc& oxide);

// Thrown where the engine would end the program while it names analyses
// into tables that a TableNamer holds.
struct NamingStopped {};

// The tables of a run, and the engine that names each analysis into them:
// analyses come from a reader of any kind (LoadAnalysis), are named by the
// engine's own naming and written by the engine's own writers.  Where the
// engine would end the program it throws NamingStopped, and keeps why for
// its face to report, in place of the menu's reports.
class TableNamer : public PELORAN {
 public:
  // Makes stream (which must outlive the namer) the next table, of type S,
  // V or H; a vertical table holds columns analyses in each of its blocks.
  // A part of a file names into a table whose header is another's
  // (headerWritten).  False when the namer holds every table it can.
  bool AddTable(char type, std::ostream& stream, int columns,
                bool headerWritten = false);
  int TablesOpen() const { return tablesOpen_; }
  int VerticalColumns() const { return verticalColumns_; }

  // Hands each analysis of the vertical table to hold instead of writing
  // it: the vertical table of a part of a file is formatted once the
  // analyses before the part are known.
  void HoldVertical(std::function<void(const PELORAN&)> hold) {
    holdVertical_ = std::move(hold);
  }

  // Writes the analyses that a vertical table still holds back in its last
  // block, as the end of the data writes them.
  void WriteHeldBackColumns();

  // Why the namer stopped or would have ended the program: the system's
  // reason (errno) of a table that could not be written, 0 for none; the
  // state the engine cannot go on from ("internal error in ..."), empty
  // for none.  TakeEngineError empties it once it is reported.
  int WriteError() const { return writeError_; }
  std::string TakeEngineError() { return std::move(engineError_); }

  // The engine's writers of the vertical table with the columns of the
  // table, and its reports kept.
  void WriteAsVertTable(int nos, int numCols, bool printAll) override;
  using PELORAN::WriteAsVertTable;
  void AbortProgramingError(const char* routine, const char* mess) override;
  using PELORAN::AbortProgramingError;
  void UnexpectedWriteError(const char* routine, const char* analName) override;
  void Abort() override;

 private:
  int tablesOpen_ = 0;
  int writeError_ = 0;
  std::string engineError_;
  int verticalColumns_ = numTableCols;
  std::function<void(const PELORAN&)> holdVertical_;
};

#endif  // PELORAN_ENGINE_BATCH_H_
