// One input file through the engine, as the command line and the page run
// it.

#include "engine/run/file_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/import/fill_rule.h"
#include "engine/run/import_run.h"
#include "engine/run/label_hints.h"
#include "engine/schemes/qapf.h"
#include "engine/schemes/rock_schemes.h"
#include "engine/ternary/afm.h"
#include "engine/ternary/jensen.h"

namespace {

using peloran_import::SourcedAnalysis;
using peloran_import::SourceStep;
using peloran_import::StepKind;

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

FileRun::FileRun(const ReadOptions& options, Reporter& reporter, int fileIndex)
    : options_(options),
      reporter_(reporter),
      fileIndex_(fileIndex),
      reader_(std::make_unique<peloran_import::OwnFormatReader>(options.iron)) {
  reader_->CountInto(summary_);
  reader_->SetReporter(&readerReports_);
  if (options.draws.draws > 0) {
    drawNamer_ = std::make_unique<uncertainty::DrawNamer>(
        options.draws, uncertainty::NamingSettings{
                           options.recalcMode, options.CO2usage, options.iron});
  }
}

FileRun::~FileRun() {
  for (std::ofstream& file : tables_.outputFile) file.close();
}

// ---------------------------------------------------------------------------
// The input and the tables.

bool FileRun::Open(const std::string& name) {
  std::string error;
  if (!reader_->OpenInput(name, error)) {
    reporter_.Error(reader_->DisplayName(), error);
    return false;
  }
  ChooseSource();
  return true;
}

bool FileRun::Open(const std::string& path, const std::string& displayName) {
  std::string error;
  if (!reader_->OpenInput(path, displayName, error)) {
    reporter_.Error(reader_->DisplayName(), error);
    return false;
  }
  ChooseSource();
  return true;
}

void FileRun::OpenPart(const peloran_import::PartSources& parts,
                       std::string_view part, long firstRow) {
  source_ = parts.SourceOfPart(part, firstRow, &readerReports_, summary_);
}

void FileRun::ChooseSource() {
  if (!peloran_import::ReadsAsDelimited(reader_->inputFile,
                                        options_.inputFormat)) {
    source_ = std::make_unique<peloran_import::OwnFormatSource>(*reader_);
    return;
  }
  peloran_import::SourceOptions sourceOptions;
  sourceOptions.format = options_.inputFormat;
  sourceOptions.iron = options_.iron;
  sourceOptions.keepColumns = options_.keepColumns;
  sourceOptions.belowDetection = options_.belowDetection;
  sourceOptions.mergeRows = options_.mergeRows;
  source_ = peloran_import::DelimitedSourceOf(*reader_, sourceOptions);
  // The importer reads the header itself; the engine's reader is told so
  // that its counts of lines stay at rest.
  reader_->inputHeaderRead = false;
  // The header is read at once for its warnings; its error, if any, is
  // reported by the run.
  source_->Start();
  WarnOfImportedHeader(*Source(), DisplayName(), reporter_);
}

const peloran_import::PartSources* FileRun::Parts() const {
  return source_ != nullptr ? source_->Parts() : nullptr;
}

bool FileRun::AddTable(char type, const std::string& writeName,
                       std::ios::openmode mode, int columns) {
  const int slot = tables_.TablesOpen();
  if (slot >= numOutputFiles) return false;
  std::ofstream& file = tables_.outputFile[slot];
  tableBlocks_[slot] = std::make_unique<char[]>(kTableBlockChars);
  file.rdbuf()->pubsetbuf(tableBlocks_[slot].get(), kTableBlockChars);
  file.open(writeName, mode);
  if (!file.is_open()) return false;
  peloran_import::CopyName(tables_.outputFileName[slot].name, writeName);
  return tables_.AddTable(type, file, columns);
}

bool FileRun::AddTable(char type, std::ostream& stream, int columns,
                       bool headerWritten) {
  return tables_.AddTable(type, stream, columns, headerWritten);
}

bool FileRun::CloseTables() {
  bool written = true;
  for (int slot = 0; slot < tables_.TablesOpen(); ++slot) {
    if (!tables_.outputDefined[slot]) continue;
    std::ostream& table = tables_.TableStream(slot);
    table.flush();
    const bool flushed = table.good();
    const int flushError = errno;
    // A table in memory is the face's to keep.
    std::ofstream& file = tables_.outputFile[slot];
    if (&table == &file) file.close();
    if (!flushed || table.fail()) {
      // A write error met during the run is reported already.
      if (written && stop_ != Stop::kWriteError) {
        reporter_.Error(kProgramName,
                        std::string("cannot write a table of ") +
                            DisplayName() + ": " +
                            std::strerror(flushed ? errno : flushError));
      }
      written = false;
    }
    tables_.outputDefined[slot] = false;
  }
  tables_.multiColTableInUse = -1;
  return written;
}

// ---------------------------------------------------------------------------
// The loop.

bool FileRun::NamesInParts() const {
  if (!partsNamer_ || !adjusters_.empty() || Parts() == nullptr) {
    return false;
  }
  for (const AnalysisSink* sink : sinks_) {
    if (!sink->TakesParts()) return false;
  }
  return true;
}

RunEnd FileRun::NameAll(const StopTest& progress) {
  RunEnd end =
      NamesInParts() ? partsNamer_(*this, progress) : NameOnOneThread(progress);
  if (end == RunEnd::kAllRead && reader_->inputFile.ReadFailed()) {
    reporter_.Error(DisplayName(),
                    "could not be read to its end: the "
                    "analyses after line " +
                        std::to_string(reader_->inputRow) + " are missing");
    end = RunEnd::kReadError;
  }
  if (end == RunEnd::kAllRead && summary_.named == 0) ReportNoAnalyses();
  if (!CloseTables()) end = RunEnd::kWriteError;
  return end;
}

void FileRun::ReportNoAnalyses() {
  const char* reason = reader_->InputEmpty()       ? "the file is empty"
                       : summary_.linesRead == 0   ? "only a header line"
                       : summary_.refusedLines > 0 ? "every line was refused "
                                                     "or skipped"
                                                   : "every line was skipped";
  reporter_.Error(DisplayName(), std::string("no analyses: ") + reason);
  // A table without analyses still names its columns.
  for (int slot = 0; slot < tables_.TablesOpen(); ++slot) {
    if (tables_.outputDefined[slot] && tables_.outputTableType[slot] == 'H' &&
        !tables_.outputHeaderWritten[slot]) {
      tables_.WriteHeader(tables_.TableStream(slot));
      tables_.outputHeaderWritten[slot] = true;
    }
  }
}

RunEnd FileRun::NameOnOneThread(const StopTest& progress) {
  const peloran_import::DelimitedSource* importer = Source();
  SourcedAnalysis analysis;
  try {
    for (;;) {
      const SourceStep step = source_->Next(analysis);
      if (step.kind == StepKind::kEnd) {
        // The end of the data writes the last block of a vertical table.
        tables_.WriteHeldBackColumns();
        return RunEnd::kAllRead;
      }
      // The run counts every line of the importer's but the header: a step
      // may have read the several rows of one sample.  The reader of the
      // program's own format counts its lines itself.
      if (importer != nullptr && !step.inHeader) {
        summary_.linesRead = importer->Counts().rows;
      }
      if (step.kind == StepKind::kDataError) {
        RunEnd end;
        if (OnDataError(step, end)) return end;
        continue;
      }
      if (step.kind == StepKind::kSkipped) {
        // Rows without SiO2 are counted by the importer.
        if (importer != nullptr &&
            step.skipped == peloran_import::SkippedKind::kSummaryRow) {
          summary_.CountSummaryLabel(step.summaryLabel);
        }
        continue;
      }
      NameAnalysis(analysis);
      if (progress()) return RunEnd::kAllRead;
    }
  } catch (const peloran_import::ReadingStopped&) {
    return EndAtStop();
  } catch (const NamingStopped&) {
    return EndAtStop();
  }
}

bool FileRun::OnDataError(const SourceStep& step, RunEnd& end) {
  const peloran_import::DataError& error = *step.error;
  if (Delimited()) {
    // The reader of the program's own format reports and counts its
    // errors itself; the importer's are reported here.
    const std::string where = error.Place();
    const std::string text = error.Text();
    reporter_.Error(where, text);
    if (firstError_.empty()) firstError_ = where + ": " + text;
  }
  // A header without SiO2 column, or without one that --keep-columns asks
  // for, is a fault of the command, not of the data.
  if (Delimited() ? error.unusable
                  : reader_->StopReason() ==
                        peloran_import::OwnFormatReader::Stop::kUsageError) {
    end = RunEnd::kUsageError;
    return true;
  }
  // A line with no end cannot be passed over: the file ends there, as at
  // a bad header.
  if (options_.onError == OnDataError::kSkip && !error.endsFile) {
    if (Delimited()) ++summary_.refusedLines;
    return false;
  }
  end = EndAtDataError();
  return true;
}

RunEnd FileRun::EndAtDataError() {
  try {
    tables_.WriteHeldBackColumns();
  } catch (const NamingStopped&) {
    return EndAtStop();
  }
  return RunEnd::kDataError;
}

RunEnd FileRun::EndAtStop() {
  if (stop_ == Stop::kWriteError) return RunEnd::kWriteError;
  if (tables_.WriteError() != 0) {
    ReportWriteError(tables_.WriteError());
    return RunEnd::kWriteError;
  }
  if (std::string error = tables_.TakeEngineError(); !error.empty()) {
    reporter_.Error(kProgramName, error);
  }
  stop_ = Stop::kEngineError;
  return RunEnd::kEngineError;
}

// ---------------------------------------------------------------------------
// Naming one analysis.

std::string FileRun::AnalysisPlace() const {
  return DisplayName() + ":" + std::to_string(line_);
}

void FileRun::NameAnalysis(const SourcedAnalysis& analysis) {
  line_ = analysis.line;
  if (Delimited()) {
    // The reader of the program's own format warns of it itself.
    if (analysis.cutShort) {
      reporter_.Warning(AnalysisPlace(),
                        std::string(peloran_import::kLastLineCutShort));
    }
    traces_.ppm = analysis.traces;
    traces_.TiO2 = analysis.oxide.named.TiO2;
    traces_.K2O = analysis.oxide.named.K2O;
    traces_.P2O5 = analysis.oxide.named.P2O5;
  }
  LoadAnalysis(tables_, analysis.specimen, analysis.oxide);
  specimenAsRead_ = tables_.specimen.name;
  if (keepIronKinds_) KeepIronOfAnalysis(analysis);
  if (rowsWriter_) {
    rowsWriter_({tables_.specimen.name, tables_.oxide, analysis.iron,
                 analysis.flags, line_},
                *rows_, reporter_, rowCounts_);
    NoteRowsWritten();
  }
  for (AnalysisAdjuster* adjuster : adjusters_) {
    adjuster->Adjust(tables_.oxide, tables_.specimen, line_);
  }
  NameByItsScheme(analysis);
  tables_.WriteTables();
  HandOnNamed(analysis);
}

void FileRun::NameByItsScheme(const SourcedAnalysis& analysis) {
  scheme_ = SchemeOfAnalysis(options_.rockType, analysis.rockType);
  if (drawNamer_) {
    asRead_ = uncertainty::AsRead(tables_.oxide, analysis.iron.givenValues);
    // The program's own format gives no uncertainty: its sigmas are 0.
    for (int slot = 0; slot < uncertainty::kDrawnValues; ++slot) {
      if (analysis.sigma[slot] > 0) asRead_.sigma[slot] = analysis.sigma[slot];
    }
  }
  NameByScheme(tables_, options_.recalcMode, options_.CO2usage, scheme_);
  if (!tables_.normBalanced) ++summary_.unbalancedNorms;
  if (drawNamer_) {
    const uncertainty::OwnNames own = {
        tables_.TASRootName, tables_.TASOptName, jensen::ClassOf(tables_.oxide),
        afm::SeriesOf(tables_.oxide, tables_.TASOptName)};
    confidence_ = drawNamer_->Assess(asRead_, line_, scheme_, own);
    if (confidence_.uncertainName) ++summary_.uncertainNames;
    if (confidence_.ironSensitive) ++summary_.ironSensitive;
  }
  if (scheme_ == NamingScheme::kPlutonic) ++summary_.plutonic;
  if (scheme_ == NamingScheme::kMetamorphic) ++summary_.metamorphic;
  CountRootName();
  // Only a name that fills its buffer can have been cut.
  if (std::strlen(tables_.specimen.name) == lenSpecName - 1 &&
      specimenAsRead_.size() + AmendmentLength(tables_.TASRootName,
                                               tables_.TASFieldSymbol,
                                               tables_.TASOptName) >
          static_cast<std::size_t>(lenSpecName - 1)) {
    reporter_.Warning(AnalysisPlace(),
                      "the specimen name with its rock names is cut "
                      "to 255 characters in the tables");
  }
}

void FileRun::CountRootName() {
  // Every analysis of a batch passes here: the name is looked up in place,
  // and a string made only for a name not met before.
  const std::string_view root = tables_.TASRootName;
  const auto found = summary_.rootNames.find(root);
  if (found != summary_.rootNames.end()) {
    ++found->second;
  } else {
    summary_.rootNames.emplace(root, 1);
  }
}

std::string FileRun::FlagsOfNamedAnalysis(unsigned qualityFlags) const {
  std::string flags = peloran_import::FlagsText(qualityFlags);
  if (drawNamer_) uncertainty::AppendFlagWords(confidence_, flags);
  const char* qapfName =
      scheme_ == NamingScheme::kPlutonic ? qapf::NameOf(tables_.norm) : "";
  return JoinFlags(flags, NamingFlags(scheme_, qapfName, tables_.TASRootName));
}

void FileRun::HandOnNamed(const SourcedAnalysis& analysis) {
  const bool named = tables_.validRow;
  if (named) {
    ++summary_.named;
    summary_.iron.Add(analysis.iron);
    summary_.flags.Add(analysis.flags);
  }
  if (named && !sinks_.empty()) {
    // The flags as the flags column writes them.
    const std::string flagsText = FlagsOfNamedAnalysis(analysis.flags);
    const bool delimited = Delimited();
    const NamedAnalysis namedAnalysis = {specimenAsRead_.c_str(),
                                         tables_.specimen.name,
                                         tables_.TASRootName,
                                         tables_.TASFieldSymbol,
                                         tables_.TASOptName,
                                         tables_.oxide,
                                         tables_.norm,
                                         line_,
                                         fileIndex_,
                                         flagsText.c_str(),
                                         delimited ? &analysis.kept : nullptr,
                                         scheme_,
                                         drawNamer_ ? &confidence_ : nullptr,
                                         delimited ? &traces_ : nullptr};
    for (AnalysisSink* sink : sinks_) {
      sink->Receive(namedAnalysis);
      if (sink->Failed()) StopAtWriteError(errno);
    }
  }
  if (keepIronLines_) KeepIronLine(analysis, named);
}

// ---------------------------------------------------------------------------
// Reports.

peloran_traces::TraceTableLayout FileRun::TraceLayout(
    const peloran_traces::Normaliser& normaliser) const {
  if (Source() == nullptr) return {};
  const peloran_import::TraceColumns& traces = Source()->Traces();
  return peloran_traces::LayoutOf(traces.Elements(), traces.BeyondNormTraces(),
                                  normaliser);
}

std::vector<std::string> FileRun::Notes() const {
  return RunNotes(Source(), summary_, options_);
}

void FileRun::KeepIronLine(const peloran_import::SourcedAnalysis& analysis,
                           bool named) {
  // An analysis that is not named has its quality flags only.
  const std::string flags = named ? FlagsOfNamedAnalysis(analysis.flags)
                                  : peloran_import::FlagsText(analysis.flags);
  ironLines_.push_back(
      ironLineStart_ + (flags.empty() ? "" : "; flags: " + flags) +
      (named ? DescribeRockSchemes(SchemesOf(tables_.oxide, tables_.norm))
             : ""));
}

void FileRun::KeepIronOfAnalysis(
    const peloran_import::SourcedAnalysis& analysis) {
  std::string iron = DescribeIron(analysis.iron, options_.iron);
  if (keepIronLines_) {
    ironLineStart_ = std::to_string(line_) + ": iron " + iron;
  }
  // The kinds are few (the iron given and what became of it).
  auto kind = std::find_if(
      ironKinds_.begin(), ironKinds_.end(),
      [&iron](const IronKind& known) { return known.iron == iron; });
  if (kind == ironKinds_.end()) {
    kind =
        ironKinds_.insert(ironKinds_.end(), IronKind{std::move(iron), 0, {}});
  }
  ++kind->analyses;
  if (kind->firstLines.size() < kIronExampleLines) {
    kind->firstLines.push_back(line_);
  }
}

void FileRun::AddIronOfPart(const std::vector<IronKind>& kinds,
                            const std::vector<std::string>& lines) {
  for (const IronKind& part : kinds) {
    auto kind = std::find_if(
        ironKinds_.begin(), ironKinds_.end(),
        [&part](const IronKind& known) { return known.iron == part.iron; });
    if (kind == ironKinds_.end()) {
      kind = ironKinds_.insert(ironKinds_.end(), IronKind{part.iron, 0, {}});
    }
    kind->analyses += part.analyses;
    for (const long line : part.firstLines) {
      if (kind->firstLines.size() < kIronExampleLines) {
        kind->firstLines.push_back(line);
      }
    }
  }
  ironLines_.insert(ironLines_.end(), lines.begin(), lines.end());
}

void FileRun::AddPart(const FileSummary& summary, const std::string& reports,
                      const std::string& firstError) {
  summary_.Add(summary);
  if (peloran_import::DelimitedSource* importer = source_->Importer()) {
    importer->AddPartCounts(summary.imported);
  }
  reporter_.Relay(reports);
  if (firstError_.empty()) firstError_ = firstError;
}

void FileRun::AddRowsOfPart(const std::string& rows,
                            const ReadRowCounts& counts) {
  rows_->write(rows.data(), static_cast<std::streamsize>(rows.size()));
  NoteRowsWritten();
  rowCounts_.Add(counts);
}

void FileRun::NoteRowsWritten() {
  if (rowsWriteError_ == 0 && rows_->fail()) {
    rowsWriteError_ = errno != 0 ? errno : EIO;
  }
}

void FileRun::StopAtWriteError(int systemError) {
  ReportWriteError(systemError);
  throw NamingStopped{};
}

void FileRun::ReportWriteError(int systemError) {
  reporter_.Error(kProgramName, std::string("cannot write a table of ") +
                                    DisplayName() + ": " +
                                    std::strerror(systemError));
  stop_ = Stop::kWriteError;
}

void FileRun::ReaderReports::Report(bool error, const std::string& where,
                                    const std::string& text) {
  if (!error) {
    run_.reporter_.Warning(where, text);
    return;
  }
  run_.reporter_.Error(where, text);
  if (run_.firstError_.empty()) run_.firstError_ = where + ": " + text;
}

void FileRun::ReaderReports::HeaderRead(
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
