// The batch loop.

#include "engine/batch.h"

#include <algorithm>
#include <cstring>

void NameEveryAnalysis(PELORAN& pel, ERecalculate recalcMode,
                       ECO2Usage CO2usage, const StopTest& stopRequested) {
  for (;;) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    if (pel.EndOfFile()) return;
    NameReadAnalysis(pel, recalcMode, CO2usage);
    if (stopRequested()) return;
  }
}

void NameReadAnalysis(PELORAN& pel, ERecalculate recalcMode,
                      ECO2Usage CO2usage) {
  pel.GetTASName(recalcMode, CO2usage);
  pel.WriteTables();
}

void NameByScheme(PELORAN& pel, ERecalculate recalcMode, ECO2Usage CO2usage,
                  NamingScheme scheme) {
  // The steps of PELORAN::GetTASName, with the plutonic names between them.
  pel.GetTASName(pel.TASOptName, pel.TASRootName, pel.TASFieldSymbol, pel.oxide,
                 pel.norm, recalcMode, CO2usage);
  if (scheme == NamingScheme::kPlutonic) GivePlutonicNames(pel);
  pel.AmendSpecimenName();
}

void NameOneAnalysis(PELORAN& pel, std::string_view specimen,
                     const SOxidepc& oxide, ERecalculate recalcMode,
                     ECO2Usage CO2usage) {
  pel.Init();
  const std::size_t kept =
      std::min(specimen.size(), static_cast<std::size_t>(lenSpecName - 1));
  std::memcpy(pel.specimen.name, specimen.data(), kept);
  pel.specimen.name[kept] = '\0';
  for (int i = 0; i < numAnalysedFields; ++i) pel.oxide.wt[i] = oxide.wt[i];
  // What the reader leaves behind a line that holds an analysis.
  pel.validRow = true;
  ++pel.inputRecRead;
  NameReadAnalysis(pel, recalcMode, CO2usage);
}

void EndNamedData(PELORAN& pel) {
  if (pel.multiColTableInUse != -1) {
    pel.WriteVertTable(pel.TableStream(pel.multiColTableInUse));
  }
}
