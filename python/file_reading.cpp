// Reading an analysis file into columns.

#include "python/file_reading.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/import/analysis_source.h"
#include "engine/import/encoding.h"
#include "engine/plutonic_names.h"

namespace peloran_python {

namespace {

using peloran_import::AnalysisSource;
using peloran_import::DelimitedSource;
using peloran_import::InputFormat;
using peloran_import::SkippedKind;
using peloran_import::SourcedAnalysis;
using peloran_import::SourceStep;
using peloran_import::StepKind;

// The word that names standard input to the engine's open.
constexpr char kStandardInputWord[] = "-";

// Adds one analysis to the columns.
void AddAnalysis(const SourcedAnalysis& analysis, ReadColumns& out) {
  out.names.append(analysis.specimen);
  out.nameEnds.push_back(out.names.size());
  out.values.insert(out.values.end(), analysis.oxide.wt,
                    analysis.oxide.wt + numAnalysedFields);
  out.lines.push_back(analysis.line);
  out.flags.push_back(analysis.flags);
  // A file's analyses give iron in a few ways only.
  const std::string& iron = analysis.iron.given;
  const auto known =
      std::find(out.ironTexts.begin(), out.ironTexts.end(), iron);
  out.iron.push_back(static_cast<int>(known - out.ironTexts.begin()));
  if (known == out.ironTexts.end()) out.ironTexts.push_back(iron);
}

// Raises the error of a step that an input ended early: a line past the
// bound, or a read that failed; the step is not the file's.
void RefuseInputEndedEarly(const AnalysisFile& input, const std::string& path) {
  if (const long line = input.LineOverBound(); line != 0) {
    throw ReadError(
        path + ":" + std::to_string(line) + ": the line is longer than " +
        std::to_string(kMaxLineBytes) + " bytes: this is no text of analyses");
  }
  if (input.ReadFailed()) {
    throw ReadError(path + ": the file could not be read to its end: " +
                    std::strerror(input.ReadErrorCode()));
  }
}

// Takes a line that gave no analysis into the counts.
void TakeSkippedLine(const SourceStep& step, ReadColumns& out) {
  switch (step.skipped) {
    case SkippedKind::kSummaryRow:
      out.summaryRows.emplace_back(step.summaryLabel);
      ++out.counts.summaryRows;
      break;
    case SkippedKind::kNameWithoutValue:
    case SkippedKind::kNoValueAboveZero:
      ++out.rowsWithoutValues;
      break;
    case SkippedKind::kNoMajorOxide:
    case SkippedKind::kMajorsWithoutSiO2:
      break;  // the importer counts them
  }
}

// Reads every analysis of source into out; a data error ends the reading
// with a ReadError unless options set it aside and its line can be passed
// over.
void ReadSource(AnalysisSource& source, const ReadOptions& options,
                const std::string& path, ReadColumns& out) {
  SourcedAnalysis analysis;
  for (;;) {
    const SourceStep step = source.Next(analysis);
    RefuseInputEndedEarly(source.Input(), path);
    if (step.kind == StepKind::kEnd) break;
    if (step.kind == StepKind::kSkipped) {
      TakeSkippedLine(step, out);
      continue;
    }
    if (step.kind == StepKind::kDataError) {
      if (!options.skipDataErrors || step.error->endsFile) {
        throw ReadError(step.error->Describe());
      }
      out.skipped.push_back(*step.error);
      ++out.counts.dataErrors;
      continue;
    }
    AddAnalysis(analysis, out);
    out.plutonic.push_back(
        SchemeOfAnalysis(options.rockType, analysis.rockType) ==
        NamingScheme::kPlutonic);
    ++out.counts.analyses;
    out.counts.iron.Add(analysis.iron);
    out.counts.flags.Add(analysis.flags);
  }
  const DelimitedSource* importer = source.Importer();
  // Under auto only a file's rock-type column tells.
  if (options.rockType == RockTypeChoice::kAuto &&
      (importer == nullptr || importer->RockTypeColumn() < 0)) {
    out.plutonic.clear();
  }
  if (importer != nullptr) {
    out.counts = importer->Counts();
    out.columns = importer->Columns();
    out.delimiter = importer->Delimiter();
    return;
  }
  // The rows of the program's own format: every line with a name or a
  // value.
  out.counts.rows = out.counts.analyses + out.counts.summaryRows +
                    out.rowsWithoutValues + out.counts.dataErrors;
}

// How the engine opens and reads a file for options.
peloran_import::SourceOptions SourceOptionsOf(const ReadOptions& options) {
  peloran_import::SourceOptions source;
  source.iron = options.iron;
  source.lineBoundBytes = kMaxLineBytes;
  if (!options.detect) {
    source.format = options.format == InputFormat::kPeloran
                        ? peloran_import::SourceOptions::Format::kPeloran
                        : peloran_import::SourceOptions::Format::kDelimited;
  }
  return source;
}

// The name the engine opens path by: "-" is a file of that name here, not
// standard input.
std::string NameToOpen(const std::string& path) {
  return path == kStandardInputWord ? "./" + path : path;
}

}  // namespace

FileError::FileError(int code, const std::string& path)
    : ReadError(path + ": " + std::strerror(code)), code_(code), path_(path) {}

ReadColumns ReadAnalysisFile(const std::string& path,
                             const ReadOptions& options) {
  ReadColumns out;
  const peloran_import::OpenedInput opened = peloran_import::OpenAnalysisSource(
      NameToOpen(path), SourceOptionsOf(options));
  if (opened.source == nullptr) {
    if (!opened.error.opened) throw FileError(opened.error.systemError, path);
    throw ReadError(path + ": the file could not be read to its end: " +
                    std::strerror(opened.error.systemError));
  }
  AnalysisSource& source = *opened.source;
  RefuseInputEndedEarly(source.Input(), path);
  out.encoding = peloran_import::EncodingName(source.Encoding());
  if (opened.blank) {
    out.noAnalyses = "the file is empty";
    return out;
  }
  out.format = source.Format();
  ReadSource(source, options, path, out);
  return out;
}

}  // namespace peloran_python
