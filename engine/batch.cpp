// The batch loop.

#include "engine/batch.h"

void NameEveryAnalysis(PELORAN& pel, ERecalculate recalcMode,
                       ECO2Usage CO2usage, const StopTest& stopRequested) {
  for (;;) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    if (pel.EndOfFile()) return;
    pel.GetTASName(recalcMode, CO2usage);
    pel.WriteTables();
    if (stopRequested()) return;
  }
}
