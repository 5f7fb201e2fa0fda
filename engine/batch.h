// The batch loop: every analysis of an open input file named and written to
// the open tables, one after the other.
#ifndef PELORAN_ENGINE_BATCH_H_
#define PELORAN_ENGINE_BATCH_H_

#include <functional>

#include "engine/peloran.h"

// Asks whether a long run is to stop after the current step.
using StopTest = std::function<bool()>;

// Names, one after the other, the analyses of pel's open input file and
// writes each to pel's open tables, until the data end or stopRequested()
// is true after an analysis.  At the end of the data the reader has written
// the last block of a vertical table and reported the summary (EndOfFile);
// a stop leaves both undone.  The files stay open.
void NameEveryAnalysis(PELORAN& pel, ERecalculate recalcMode,
                       ECO2Usage CO2usage, const StopTest& stopRequested);

#endif  // PELORAN_ENGINE_BATCH_H_
