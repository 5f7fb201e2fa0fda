// The batch loop.

#include "engine/batch.h"

#include <algorithm>
#include <cerrno>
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
  LoadAnalysis(pel, specimen, oxide);
  NameReadAnalysis(pel, recalcMode, CO2usage);
}

void LoadAnalysis(PELORAN& pel, std::string_view specimen,
                  const SOxidepc& oxide) {
  pel.Init();
  const std::size_t kept =
      std::min(specimen.size(), static_cast<std::size_t>(lenSpecName - 1));
  std::memcpy(pel.specimen.name, specimen.data(), kept);
  pel.specimen.name[kept] = '\0';
  for (int i = 0; i < numAnalysedFields; ++i) pel.oxide.wt[i] = oxide.wt[i];
  // What the reader leaves behind a line that holds an analysis.
  pel.validRow = true;
  ++pel.inputRecRead;
}

void EndNamedData(PELORAN& pel) {
  if (pel.multiColTableInUse != -1) {
    pel.WriteVertTable(pel.TableStream(pel.multiColTableInUse));
  }
}

bool TableNamer::AddTable(char type, std::ostream& stream, int columns,
                          bool headerWritten) {
  if (tablesOpen_ >= numOutputFiles) return false;
  const int slot = tablesOpen_;
  SetTableStream(slot, stream);
  outputDefined[slot] = true;
  outputHeaderWritten[slot] = headerWritten;
  outputRecWritten[slot] = 0;
  outputTableType[slot] = type;
  if (type == 'V') verticalColumns_ = columns;
  columnsStored = 0;
  tableSeq = 1;
  ++tablesOpen_;
  return true;
}

void TableNamer::WriteHeldBackColumns() {
  // The menu's end of the data writes the last block of a vertical table,
  // which an error would leave unwritten: it is written here as the end of
  // the data would write it, so the table holds every analysis before the
  // bad line, as the other tables do.
  if (multiColTableInUse != -1) {
    WriteVertTable(TableStream(multiColTableInUse));
  }
}

void TableNamer::WriteAsVertTable(int nos, int /*numCols*/, bool printAll) {
  if (holdVertical_) {
    if (validRow) holdVertical_(*this);
    return;
  }
  PELORAN::WriteAsVertTable(nos, verticalColumns_, printAll);
}

void TableNamer::AbortProgramingError(const char* routine, const char* mess) {
  engineError_ = std::string("internal error in ") + routine + ": " + mess;
}

void TableNamer::UnexpectedWriteError(const char* /*routine*/,
                                      const char* /*analName*/) {
  // The reason before any other call can change it.
  writeError_ = errno;
  Abort();
}

void TableNamer::Abort() { throw NamingStopped{}; }
