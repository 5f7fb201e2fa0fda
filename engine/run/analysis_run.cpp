// One input file through the engine, as the command line runs it.

#include "engine/run/analysis_run.h"

#include <cerrno>
#include <cstring>

#include "engine/import/analysis_source.h"
#include "engine/run/label_hints.h"
#include "engine/schemes/qapf.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"

namespace {

// Each table is written to its disk in blocks of this size, as the menu's
// tables are: fewer system calls for gigabytes of tables.
constexpr std::size_t kTableBlockChars = std::size_t{1} << 17;

// The length of what the naming appends to a specimen name.
std::size_t AmendmentLength(const char* root, const char* field,
                            const char* qualifier) {
  if (root[0] == '\0') return 0;
  std::size_t length = 3 + std::strlen(root);                      // " = root"
  if (field[0] != '\0') length += 3 + std::strlen(field);          // " (f)"
  if (qualifier[0] != '\0') length += 3 + std::strlen(qualifier);  // " [q]"
  return length;
}

}  // namespace

void FileSummary::Add(const FileSummary& part) {
  LineCounts::Add(part);
  named += part.named;
  unbalancedNorms += part.unbalancedNorms;
  plutonic += part.plutonic;
  metamorphic += part.metamorphic;
  uncertainNames += part.uncertainNames;
  ironSensitive += part.ironSensitive;
  iron.Add(part.iron);
  flags.Add(part.flags);
  for (const auto& [root, count] : part.rootNames) rootNames[root] += count;
}

AnalysisRun::AnalysisRun(const ReadOptions& options, Reporter& reporter,
                         int fileIndex)
    : OwnFormatReader(options.iron),
      options_(options),
      reporter_(reporter),
      fileIndex_(fileIndex) {
  CountInto(summary_);
  SetReporter(&readerReports_);
  if (options.draws.draws > 0) {
    drawNamer_ = std::make_unique<uncertainty::DrawNamer>(
        options.draws, uncertainty::NamingSettings{
                           options.recalcMode, options.CO2usage, options.iron});
  }
}

AnalysisRun::~AnalysisRun() {
  for (std::ofstream& file : outputFile) file.close();
}

bool AnalysisRun::Open(const std::string& name) {
  std::string error;
  if (OpenInput(name, error)) return true;
  reporter_.Error(displayName_, error);
  return false;
}

bool AnalysisRun::Open(const std::string& path,
                       const std::string& displayName) {
  std::string error;
  if (OpenInput(path, displayName, error)) return true;
  reporter_.Error(displayName_, error);
  return false;
}

bool AnalysisRun::AddTable(char type, const std::string& writeName,
                           std::ios::openmode mode, int columns) {
  if (tablesOpen_ >= numOutputFiles) return false;
  const int slot = tablesOpen_;
  std::ofstream& file = outputFile[slot];
  tableBlocks_[slot] = std::make_unique<char[]>(kTableBlockChars);
  file.rdbuf()->pubsetbuf(tableBlocks_[slot].get(), kTableBlockChars);
  file.open(writeName, mode);
  if (!file.is_open()) return false;
  peloran_import::CopyName(outputFileName[slot].name, writeName);
  return AddTable(type, file, columns);
}

bool AnalysisRun::AddTable(char type, std::ostream& stream, int columns) {
  if (tablesOpen_ >= numOutputFiles) return false;
  const int slot = tablesOpen_;
  SetTableStream(slot, stream);
  outputDefined[slot] = true;
  outputHeaderWritten[slot] = false;
  outputRecWritten[slot] = 0;
  outputTableType[slot] = type;
  if (type == 'V') verticalColumns_ = columns;
  columnsStored = 0;
  tableSeq = 1;
  ++tablesOpen_;
  return true;
}

RunEnd AnalysisRun::NameAll(const StopTest& progress) {
  // Sinks and adjusters other than the comma-separated table see every
  // analysis on one thread.
  const std::size_t partSinks = partsWriteCsvRows_ ? 1 : 0;
  const bool inParts = partsNamer_ && sinks_.size() == partSinks &&
                       adjusters_.empty() && NamesInParts();
  RunEnd end =
      inParts ? partsNamer_(*this, progress) : NameOnOneThread(progress);
  if (end == RunEnd::kAllRead && inputFile.ReadFailed()) {
    reporter_.Error(displayName_,
                    "could not be read to its end: the "
                    "analyses after line " +
                        std::to_string(inputRow) + " are missing");
    end = RunEnd::kReadError;
  }
  if (end == RunEnd::kAllRead && summary_.named == 0) ReportNoAnalyses();
  if (!CloseTables()) end = RunEnd::kWriteError;
  return end;
}

void AnalysisRun::ReportNoAnalyses() {
  const char* reason = InputEmpty()                ? "the file is empty"
                       : summary_.linesRead == 0   ? "only a header line"
                       : summary_.refusedLines > 0 ? "every line was refused "
                                                     "or skipped"
                                                   : "every line was skipped";
  reporter_.Error(displayName_, std::string("no analyses: ") + reason);
  // A table without analyses still names its columns.
  for (int slot = 0; slot < tablesOpen_; ++slot) {
    if (outputDefined[slot] && outputTableType[slot] == 'H' &&
        !outputHeaderWritten[slot]) {
      WriteHeader(TableStream(slot));
      outputHeaderWritten[slot] = true;
    }
  }
}

RunEnd AnalysisRun::NameLines(const StopTest& progress, const BatchLoop& loop) {
  RunEnd end = RunEnd::kAllRead;
  for (;;) {
    try {
      loop(*this, options_.recalcMode, options_.CO2usage, progress);
      break;
    } catch (const peloran_import::ReadingStopped&) {
      if (stop_ != Stop::kDataError) {
        end = stop_ == Stop::kWriteError   ? RunEnd::kWriteError
              : stop_ == Stop::kUsageError ? RunEnd::kUsageError
                                           : RunEnd::kEngineError;
        break;
      }
      CountLinesAtDataError();
      if (options_.onError == OnDataError::kSkip && DataErrorRecoverable() &&
          PassOverBadLine()) {
        continue;
      }
      end = EndAtDataError();
      break;
    }
  }
  return end;
}

RunEnd AnalysisRun::EndAtDataError() {
  try {
    WriteHeldBackColumns();
  } catch (const peloran_import::ReadingStopped&) {
    return RunEnd::kWriteError;
  }
  return RunEnd::kDataError;
}

RunEnd AnalysisRun::NameOnOneThread(const StopTest& progress) {
  using peloran_import::StepKind;
  peloran_import::OwnFormatSource source(*this);
  peloran_import::SourcedAnalysis analysis;
  try {
    for (;;) {
      const peloran_import::SourceStep step = source.Next(analysis);
      if (step.kind == StepKind::kEnd) return RunEnd::kAllRead;
      if (step.kind == StepKind::kSkipped) continue;
      if (step.kind == StepKind::kDataError) {
        // Reported and counted by the reader.
        if (StopReason() == Stop::kUsageError) return RunEnd::kUsageError;
        if (options_.onError == OnDataError::kSkip && !step.error->endsFile) {
          continue;
        }
        return EndAtDataError();
      }
      // The run, the source's reader, holds the analysis as it was read.
      KeepQuality(analysis.iron, analysis.flags);
      NameReadAnalysis(*this, options_.recalcMode, options_.CO2usage);
      if (progress()) return RunEnd::kAllRead;
    }
  } catch (const peloran_import::ReadingStopped&) {
    return stop_ == Stop::kWriteError ? RunEnd::kWriteError
                                      : RunEnd::kEngineError;
  }
}

void AnalysisRun::WriteHeldBackColumns() {
  // The menu's end of the data writes the last block of a vertical table,
  // which an error would leave unwritten: it is written here as the end of
  // the data would write it, so the table holds every analysis before the
  // bad line, as the other tables do.
  if (multiColTableInUse != -1) {
    WriteVertTable(TableStream(multiColTableInUse));
  }
}

bool AnalysisRun::CloseTables() {
  bool written = true;
  for (int slot = 0; slot < tablesOpen_; ++slot) {
    if (!outputDefined[slot]) continue;
    std::ostream& table = TableStream(slot);
    table.flush();
    const bool flushed = table.good();
    const int flushError = errno;
    // A table in memory is the face's to keep.
    std::ofstream& file = outputFile[slot];
    if (&table == &file) file.close();
    if (!flushed || table.fail()) {
      // A write error met during the run is reported already.
      if (written && stop_ != Stop::kWriteError) {
        reporter_.Error(kProgramName,
                        std::string("cannot write a table of ") + displayName_ +
                            ": " + std::strerror(flushed ? errno : flushError));
      }
      written = false;
    }
    outputDefined[slot] = false;
  }
  multiColTableInUse = -1;
  return written;
}

// ---------------------------------------------------------------------------
// The reader's part.

void AnalysisRun::ReadTabDelimitedRow() {
  OwnFormatReader::ReadTabDelimitedRow();
  if (validRow) KeepQuality(CurrentIron(), CurrentFlags());
}

void AnalysisRun::KeepQuality(const peloran_import::IronResult& iron,
                              unsigned flags) {
  currentIron_ = iron;
  currentFlags_ = flags;
}

void AnalysisRun::ReaderReports::Report(bool error, const std::string& where,
                                        const std::string& text) {
  if (!error) {
    run_.reporter_.Warning(where, text);
    return;
  }
  run_.reporter_.Error(where, text);
  if (run_.firstError_.empty()) run_.firstError_ = where + ": " + text;
}

void AnalysisRun::ReaderReports::HeaderRead(
    const peloran_import::OwnFormatReader& reader) {
  for (const HeaderColumn& column : reader.Header()) {
    if (column.field >= 0 || column.text.empty()) continue;
    const std::string quoted = "\"" + column.text + "\"";
    const std::string number = std::to_string(column.column);
    std::string text;
    if (column.column > numOxides + 1) {
      text = quoted + " is beyond the 29 value columns: column " + number +
             " is ignored";
    } else if (const std::string likely = LikelyOwnLabel(column.text);
               !ZeroForO(column.text, likely).empty()) {
      text = ZeroForOWarning(column.text, ZeroForO(column.text, likely),
                             column.column);
    } else {
      text = quoted + " is no label of the program's own format: column " +
             number + " is ignored";
      if (!likely.empty()) text += " (did you mean " + likely + "?)";
    }
    run_.reporter_.Warning(reader.DisplayName() + ":1:" + number, text);
  }
}

void AnalysisRun::AddPart(const FileSummary& summary,
                          const std::string& reports,
                          const std::string& firstError) {
  summary_.Add(summary);
  reporter_.Relay(reports);
  if (firstError_.empty()) firstError_ = firstError;
}

// ---------------------------------------------------------------------------
// Naming and the tables.

void AnalysisRun::CountRootName() {
  // Every analysis of a batch passes here: the name is looked up in place,
  // and a string made only for a name not met before.
  const std::string_view root = TASRootName;
  const auto found = summary_.rootNames.find(root);
  if (found != summary_.rootNames.end()) {
    ++found->second;
  } else {
    summary_.rootNames.emplace(root, 1);
  }
}

void AnalysisRun::GetTASName(ERecalculate recalcMode, ECO2Usage CO2usage) {
  specimenAsRead_ = specimen.name;
  AnalysisToBeNamed();
  for (AnalysisAdjuster* adjuster : adjusters_) {
    adjuster->Adjust(oxide, specimen, analysisLine_);
  }
  scheme_ = SchemeOfAnalysis(options_.rockType, CurrentRockType());
  if (drawNamer_) {
    asRead_ = uncertainty::AsRead(oxide, currentIron_.givenValues);
    if (const double* rowSigma = CurrentSigmas()) {
      for (int slot = 0; slot < uncertainty::kDrawnValues; ++slot) {
        if (rowSigma[slot] > 0) asRead_.sigma[slot] = rowSigma[slot];
      }
    }
  }
  NameByScheme(*this, recalcMode, CO2usage, scheme_);
  if (!normBalanced) ++summary_.unbalancedNorms;
  if (drawNamer_) DrawAnalysis();
  if (scheme_ == NamingScheme::kPlutonic) ++summary_.plutonic;
  if (scheme_ == NamingScheme::kMetamorphic) ++summary_.metamorphic;
  CountRootName();
  // Only a name that fills its buffer can have been cut.
  if (std::strlen(specimen.name) == lenSpecName - 1 &&
      specimenAsRead_.size() +
              AmendmentLength(TASRootName, TASFieldSymbol, TASOptName) >
          static_cast<std::size_t>(lenSpecName - 1)) {
    reporter_.Warning(AnalysisPlace(),
                      "the specimen name with its rock names is cut "
                      "to 255 characters in the tables");
  }
}

std::string AnalysisRun::FlagsOfNamedAnalysis() const {
  std::string flags = peloran_import::FlagsText(currentFlags_);
  if (drawNamer_) uncertainty::AppendFlagWords(confidence_, flags);
  const std::string qapfName =
      scheme_ == NamingScheme::kPlutonic ? qapf::NameOf(norm) : "";
  return JoinFlags(flags, NamingFlags(scheme_, qapfName, TASRootName));
}

void AnalysisRun::DrawAnalysis() {
  const uncertainty::OwnNames own = {TASRootName, TASOptName,
                                     jensen::ClassOf(oxide),
                                     afm::SeriesOf(oxide, TASOptName)};
  confidence_ = drawNamer_->Assess(asRead_, analysisLine_, scheme_, own);
  if (confidence_.uncertainName) ++summary_.uncertainNames;
  if (confidence_.ironSensitive) ++summary_.ironSensitive;
}

void AnalysisRun::WriteTables() {
  PELORAN::WriteTables();
  if (!validRow) return;
  ++summary_.named;
  summary_.iron.Add(currentIron_);
  summary_.flags.Add(currentFlags_);
  if (sinks_.empty()) return;
  // The flags as the flags column writes them.
  const std::string flagsText = FlagsOfNamedAnalysis();
  const NamedAnalysis named = {specimenAsRead_.c_str(),
                               specimen.name,
                               TASRootName,
                               TASFieldSymbol,
                               TASOptName,
                               oxide,
                               norm,
                               analysisLine_,
                               fileIndex_,
                               flagsText.c_str(),
                               CurrentKeptCells(),
                               scheme_,
                               drawNamer_ ? &confidence_ : nullptr,
                               CurrentTraces()};
  for (AnalysisSink* sink : sinks_) {
    sink->Receive(named);
    if (sink->Failed()) UnexpectedWriteError("Receive", specimen.name);
  }
}

void AnalysisRun::WriteAsVertTable(int nos, int /*numCols*/, bool printAll) {
  PELORAN::WriteAsVertTable(nos, verticalColumns_, printAll);
}

// ---------------------------------------------------------------------------
// Reports.

void AnalysisRun::AbortProgramingError(const char* routine, const char* mess) {
  reporter_.Error(kProgramName,
                  std::string("internal error in ") + routine + ": " + mess);
  stop_ = Stop::kEngineError;
}

void AnalysisRun::UnexpectedWriteError(const char* /*routine*/,
                                       const char* /*analName*/) {
  // The reason before any other call can change it.
  const int error = errno;
  reporter_.Error(kProgramName, std::string("cannot write a table of ") +
                                    displayName_ + ": " + std::strerror(error));
  stop_ = Stop::kWriteError;
  Abort();
}
