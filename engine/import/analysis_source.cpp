// Analyses one by one from an input of either format.

#include "engine/import/analysis_source.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/import/delimited_parts.h"
#include "engine/import/summary_rows.h"
#include "engine/reports.h"

namespace peloran_import {

namespace {

// A source of a delimited file: the importer, reading from the input of a
// reader that opened it (and decoded it from UTF-16).
class DelimitedAnalysisSource : public AnalysisSource {
 public:
  DelimitedAnalysisSource(OwnFormatReader& opened, const SourceOptions& options)
      : opened_(opened),
        displayName_(opened.DisplayName()),
        importer_(std::make_unique<DelimitedSource>(DelimitedSource::Options{
            options.iron, options.keepColumns, options.belowDetection,
            options.mergeRows})) {
    importer_->Attach(opened_.inputFile, displayName_);
  }
  // Reads through importer, a part of a file (DelimitedSource::PartOf),
  // and leaves its counts in partCounts.imported.
  DelimitedAnalysisSource(OwnFormatReader& opened, const std::string& name,
                          std::unique_ptr<DelimitedSource> importer,
                          LineCounts& partCounts)
      : opened_(opened),
        displayName_(name),
        importer_(std::move(importer)),
        partCounts_(&partCounts) {}

  // Keeps reader, the one that opened the input, as long as the source.
  void Adopt(std::unique_ptr<OwnFormatReader> reader) {
    owned_ = std::move(reader);
  }

  void Start() override {
    // Its error, if any, is the first step's.
    DataError error;
    if (!importer_->ReadHeader(error) ||
        !WhyReadOnOneThread(*importer_, Encoding()).empty()) {
      return;
    }
    // The rows after the header go back to the input, for the parts to be
    // cut from; read on one thread, the importer reads them from there.
    const long firstLine = importer_->GiveBackUnread();
    parts_ = std::make_unique<DelimitedParts>(
        *importer_, firstLine, opened_.inputRow, displayName_, opened_.Iron());
  }

  const PartSources* Parts() const override { return parts_.get(); }
  void ResumeAtRow(long row) override {
    if (parts_ != nullptr) importer_->ResumeAtLine(parts_->LineOfRow(row));
  }

  SourceStep Next(SourcedAnalysis& analysis) override {
    SourceStep step;
    if (ended_) return step;
    SkipKind skipped = SkipKind::kNone;
    const RowStatus status = importer_->Next(imported_, skipped, error_);
    // A part's counts, for the whole file, where its rows may end.
    if (partCounts_ != nullptr && status != RowStatus::kAnalysis) {
      partCounts_->imported = importer_->CountsOfPart();
    }
    switch (status) {
      case RowStatus::kEnd:
        ended_ = true;
        return step;
      case RowStatus::kDataError:
        ended_ = true;
        error_.endsFile = true;
        step.kind = StepKind::kDataError;
        step.error = &error_;
        step.inHeader = true;
        return step;
      case RowStatus::kSkipped:
        return Skipped(skipped, step);
      case RowStatus::kAnalysis:
        break;
    }
    step.kind = StepKind::kAnalysis;
    // Swapped, so that each string keeps its room for the next row.
    analysis.specimen.swap(imported_.name);
    analysis.oxide = imported_.oxide;
    analysis.iron = imported_.iron;
    analysis.flags = imported_.flags;
    analysis.line = imported_.line;
    analysis.kept = std::move(imported_.kept);
    analysis.rockType.swap(imported_.rockType);
    analysis.traces = imported_.traces;
    std::copy(std::begin(imported_.sigma), std::end(imported_.sigma),
              std::begin(analysis.sigma));
    analysis.cutShort = imported_.cutShort;
    return step;
  }

  InputFormat Format() const override { return InputFormat::kDelimited; }
  const DelimitedSource* Importer() const override { return importer_.get(); }
  DelimitedSource* Importer() override { return importer_.get(); }
  TextEncoding Encoding() const override { return opened_.Encoding(); }
  const std::string& DisplayName() const override { return displayName_; }
  const AnalysisFile& Input() const override { return opened_.inputFile; }

 private:
  // The step of a row skipped by the importer.
  SourceStep& Skipped(SkipKind skipped, SourceStep& step) {
    step.kind = StepKind::kSkipped;
    switch (skipped) {
      case SkipKind::kDataError:
        step.kind = StepKind::kDataError;
        step.error = &error_;
        if (error_.endsFile) ended_ = true;
        break;
      case SkipKind::kSummaryRow:
        step.skipped = SkippedKind::kSummaryRow;
        summaryLabel_ = SummaryRowLabel(imported_.name);
        step.summaryLabel = summaryLabel_;
        break;
      case SkipKind::kMajorsWithoutSiO2:
        step.skipped = SkippedKind::kMajorsWithoutSiO2;
        break;
      case SkipKind::kNoMajorOxide:
      case SkipKind::kNone:
        step.skipped = SkippedKind::kNoMajorOxide;
        break;
    }
    return step;
  }

  std::unique_ptr<OwnFormatReader> owned_;
  OwnFormatReader& opened_;
  std::string displayName_;
  std::unique_ptr<DelimitedSource> importer_;
  std::unique_ptr<DelimitedParts> parts_;
  LineCounts* partCounts_ = nullptr;
  ImportedAnalysis imported_;
  DataError error_;
  std::string summaryLabel_;
  bool ended_ = false;
};

// The source that reads what opened holds, in the format options ask for or
// its first line shows.
std::unique_ptr<AnalysisSource> SourceOf(
    std::unique_ptr<OwnFormatReader> opened, const SourceOptions& options) {
  if (ReadsAsDelimited(opened->inputFile, options.format)) {
    auto source = std::make_unique<DelimitedAnalysisSource>(*opened, options);
    source->Adopt(std::move(opened));
    return source;
  }
  auto source = std::make_unique<OwnFormatSource>(*opened);
  // The source owns the reader it reads through.
  source->Adopt(std::move(opened));
  return source;
}

// True when input holds nothing but spaces, tabs and line ends, to its
// end; the bytes looked at are given back.  An input ended early (a line
// past its bound, a failed read) is not blank: its reading says why.
bool IsBlank(AnalysisFile& input) {
  std::string start;
  int c = input.Get();
  for (; c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = input.Get()) {
    start += static_cast<char>(c);
  }
  if (c != EOF) start += static_cast<char>(c);
  if (!start.empty()) input.GiveBack(start);
  return c == EOF && input.LineOverBound() == 0 && !input.ReadFailed();
}

}  // namespace

bool ReadsAsDelimited(AnalysisFile& input, SourceOptions::Format format) {
  if (format == SourceOptions::Format::kAuto) {
    return DetectInputFormat(input) == InputFormat::kDelimited;
  }
  return format == SourceOptions::Format::kDelimited;
}

std::unique_ptr<AnalysisSource> DelimitedSourceOfPart(
    std::unique_ptr<DelimitedSource> importer, const std::string& displayName,
    const IronOptions& iron, LineCounts& counts) {
  // The reader of the part holds nothing: its encoding and its input are
  // those of bytes in memory.
  auto reader = std::make_unique<OwnFormatReader>(iron);
  auto source = std::make_unique<DelimitedAnalysisSource>(
      *reader, displayName, std::move(importer), counts);
  source->Adopt(std::move(reader));
  return source;
}

std::unique_ptr<AnalysisSource> DelimitedSourceOf(
    OwnFormatReader& opened, const SourceOptions& options) {
  return std::make_unique<DelimitedAnalysisSource>(opened, options);
}

OwnFormatSource::OwnFormatSource(const IronOptions& iron)
    : ownReader_(std::make_unique<OwnFormatReader>(iron)),
      reader_(*ownReader_) {
  reader_.PassOverInside(false);
  reader_.CountInto(lines_);
}

OwnFormatSource::OwnFormatSource(OwnFormatReader& reader) : reader_(reader) {
  reader_.PassOverInside(false);
}

void OwnFormatSource::Adopt(std::unique_ptr<OwnFormatReader> reader) {
  ownReader_ = std::move(reader);
  reader_.CountInto(lines_);
}

std::size_t PartSources::WholeRowsLength(std::string_view bytes,
                                         std::size_t searched) const {
  const std::size_t end = bytes.rfind('\n');
  return end == std::string_view::npos || end < searched ? 0 : end + 1;
}

long PartSources::RowsIn(std::string_view part) const {
  return static_cast<long>(std::count(part.begin(), part.end(), '\n'));
}

std::unique_ptr<AnalysisSource> OwnFormatParts::SourceOfPart(
    std::string_view part, long firstRow, ReadReporter* reporter,
    LineCounts& counts) const {
  auto reader = std::make_unique<OwnFormatReader>(whole_.Iron());
  OwnFormatReader& partReader = *reader;
  partReader.SetReporter(reporter);
  partReader.ReadPart(part, firstRow, whole_);
  auto source = std::make_unique<OwnFormatSource>(partReader);
  source->Adopt(std::move(reader));
  partReader.CountInto(counts);
  return source;
}

SourceStep OwnFormatSource::Next(SourcedAnalysis& analysis) {
  SourceStep step;
  if (ended_) return step;
  // The menu's reports of the reader (its warnings, its progress and
  // summary at the end of the data) are not this source's: each face
  // reports in its own words.
  std::ostream& reports = ReportStream();
  SetThreadReportStream(&discardedReports_);
  step = ReadStep(analysis);
  SetThreadReportStream(&reports);
  return step;
}

SourceStep OwnFormatSource::ReadStep(SourcedAnalysis& analysis) {
  SourceStep step;
  if (badLinePending_) {
    badLinePending_ = false;
    if (!reader_.PassOverBadLine()) {
      ended_ = true;
      step.kind = StepKind::kDataError;
      step.error = &reader_.LastDataError();
      return step;
    }
  }
  reader_.Init();
  try {
    reader_.ReadTabDelimitedRow();
  } catch (const ReadingStopped&) {
    // A table that could not be written at the end of the data, or the
    // like, is the face's to handle.
    const OwnFormatReader::Stop why = reader_.StopReason();
    if (why != OwnFormatReader::Stop::kDataError &&
        why != OwnFormatReader::Stop::kUsageError) {
      throw;
    }
    step.inHeader = !reader_.inputHeaderRead;
    reader_.CountLinesAtDataError();
    step.kind = StepKind::kDataError;
    step.error = &reader_.LastDataError();
    if (reader_.DataErrorRecoverable()) {
      badLinePending_ = true;
    } else {
      ended_ = true;
    }
    return step;
  }
  switch (reader_.LinePassedOver()) {
    case PassedOver::kNone:
      break;
    case PassedOver::kSummaryRow:
      step.kind = StepKind::kSkipped;
      step.skipped = SkippedKind::kSummaryRow;
      summaryLabel_ = SummaryRowLabel(reader_.specimen.name);
      step.summaryLabel = summaryLabel_;
      return step;
    case PassedOver::kNameWithoutValue:
      step.kind = StepKind::kSkipped;
      step.skipped = SkippedKind::kNameWithoutValue;
      return step;
    case PassedOver::kNoValueAboveZero:
      step.kind = StepKind::kSkipped;
      step.skipped = SkippedKind::kNoValueAboveZero;
      return step;
  }
  if (reader_.EndOfFile()) {
    ended_ = true;
    return step;
  }
  step.kind = StepKind::kAnalysis;
  // The name's buffer is kept from one analysis to the next.
  analysis.specimen.assign(reader_.specimen.name);
  analysis.oxide = reader_.oxide;
  analysis.iron = reader_.CurrentIron();
  analysis.flags = reader_.CurrentFlags();
  analysis.line = reader_.AnalysisLine();
  analysis.kept.clear();
  analysis.rockType.clear();
  analysis.traces.fill(peloran_traces::kNotGiven);
  analysis.cutShort = reader_.LineCutShort();
  return step;
}

OpenedInput OpenAnalysisSource(const std::string& name,
                               const SourceOptions& options) {
  OpenedInput opened;
  auto reader = std::make_unique<OwnFormatReader>(options.iron);
  reader->inputFile.BoundLines(options.lineBoundBytes);
  if (!reader->OpenInput(name, opened.error.text)) {
    opened.error.systemError = reader->OpenErrorCode();
    if (opened.error.systemError == 0) {
      opened.error.opened = true;
      opened.error.systemError = reader->inputFile.ReadErrorCode();
    }
    return opened;
  }
  opened.blank = IsBlank(reader->inputFile);
  opened.source = SourceOf(std::move(reader), options);
  return opened;
}

std::unique_ptr<AnalysisSource> AnalysisSourceOfText(
    std::string text, const std::string& displayName,
    const SourceOptions& options) {
  auto reader = std::make_unique<OwnFormatReader>(options.iron);
  reader->ReadText(std::move(text), displayName);
  return SourceOf(std::move(reader), options);
}

}  // namespace peloran_import
