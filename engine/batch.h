// The batch loop: every analysis of an open input file named and written to
// the open tables, one after the other.
#ifndef PELORAN_ENGINE_BATCH_H_
#define PELORAN_ENGINE_BATCH_H_

#include <functional>
#include <string_view>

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

#endif  // PELORAN_ENGINE_BATCH_H_
