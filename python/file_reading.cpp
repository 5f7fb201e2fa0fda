// Reading an analysis file into columns.

#include "python/file_reading.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/import/analysis_source.h"
#include "engine/import/encoding.h"
#include "engine/parallel/row_parts.h"
#include "engine/plutonic_names.h"

namespace peloran_python {

namespace {

using peloran_import::AnalysisSource;
using peloran_import::DelimitedSource;
using peloran_import::InputFormat;
using peloran_import::OwnFormatReader;
using peloran_import::OwnFormatSource;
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
  for (const int e : out.traceElements)
    out.traces.push_back(analysis.traces[e]);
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

// Takes a step of a source (and its analysis, of a step that gives one)
// into out; false at the end of the data.  A data error ends the reading
// with a ReadError unless options set it aside and its line can be passed
// over.
bool TakeStep(const SourceStep& step, const SourcedAnalysis& analysis,
              const ReadOptions& options, ReadColumns& out) {
  switch (step.kind) {
    case StepKind::kEnd:
      return false;
    case StepKind::kSkipped:
      TakeSkippedLine(step, out);
      return true;
    case StepKind::kDataError:
      if (options.onError == OnDataError::kStop || step.error->endsFile) {
        throw ReadError(step.error->Describe());
      }
      out.skipped.push_back(*step.error);
      ++out.counts.dataErrors;
      return true;
    case StepKind::kAnalysis:
      break;
  }
  AddAnalysis(analysis, out);
  if (analysis.cutShort) out.cutShortLine = analysis.line;
  const NamingScheme scheme =
      SchemeOfAnalysis(options.rockType, analysis.rockType);
  out.plutonic.push_back(scheme == NamingScheme::kPlutonic);
  out.metamorphic.push_back(scheme == NamingScheme::kMetamorphic);
  ++out.counts.analyses;
  out.counts.iron.Add(analysis.iron);
  out.counts.flags.Add(analysis.flags);
  return true;
}

// Reads the steps of source into out up to the end of its data, or, with
// untilAnalysis, up to its first analysis; false at the end of the data.
bool ReadSteps(AnalysisSource& source, const ReadOptions& options,
               const std::string& path, ReadColumns& out,
               bool untilAnalysis = false) {
  SourcedAnalysis analysis;
  for (;;) {
    const SourceStep step = source.Next(analysis);
    RefuseInputEndedEarly(source.Input(), path);
    if (!TakeStep(step, analysis, options, out)) return false;
    if (untilAnalysis && step.kind == StepKind::kAnalysis) return true;
  }
}

// The counts of a file read whole into out.
void CountFile(const AnalysisSource& source, const ReadOptions& options,
               ReadColumns& out) {
  const DelimitedSource* importer = source.Importer();
  // Under auto only a file's rock-type column tells.
  if (options.rockType == RockTypeChoice::kAuto &&
      (importer == nullptr || importer->RockTypeColumn() < 0)) {
    out.plutonic.clear();
    out.metamorphic.clear();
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

// The bytes of input not yet read, read to the end of the input (a line
// past its bound, or a read that failed, ends them early).
std::string RestOfInput(AnalysisFile& input) {
  std::string rest;
  for (;;) {
    std::string_view ahead = input.Buffered();
    if (ahead.empty()) {
      const int c = input.Get();
      if (c == EOF || input.ReadFailed()) return rest;
      rest.push_back(static_cast<char>(c));
      ahead = input.Buffered();
    }
    rest.append(ahead);
    input.Skip(ahead.size());
  }
}

// text cut into parts of whole lines, each of about partBytes bytes.
std::vector<std::string_view> WholeLineParts(std::string_view text,
                                             std::size_t partBytes) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    std::size_t end = std::min(partBytes, text.size());
    const std::size_t lineEnd = text.find('\n', end - 1);
    end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return parts;
}

// Room in out for analyses analyses whose names take nameBytes bytes.
void ReserveFor(std::size_t analyses, std::size_t nameBytes, ReadColumns& out) {
  out.names.reserve(nameBytes);
  out.nameEnds.reserve(analyses);
  out.values.reserve(analyses * numAnalysedFields);
  out.lines.reserve(analyses);
  out.flags.reserve(analyses);
  out.plutonic.reserve(analyses);
  out.metamorphic.reserve(analyses);
  out.iron.reserve(analyses);
}

// Adds the analyses and counts of part, read from the lines after those of
// out, to out.
void AppendPart(const ReadColumns& part, ReadColumns& out) {
  const std::size_t offset = out.names.size();
  out.names += part.names;
  for (const std::size_t end : part.nameEnds) {
    out.nameEnds.push_back(offset + end);
  }
  out.values.insert(out.values.end(), part.values.begin(), part.values.end());
  out.lines.insert(out.lines.end(), part.lines.begin(), part.lines.end());
  out.flags.insert(out.flags.end(), part.flags.begin(), part.flags.end());
  out.plutonic.insert(out.plutonic.end(), part.plutonic.begin(),
                      part.plutonic.end());
  out.metamorphic.insert(out.metamorphic.end(), part.metamorphic.begin(),
                         part.metamorphic.end());
  for (const int iron : part.iron) {
    const std::string& text = part.ironTexts[static_cast<std::size_t>(iron)];
    const auto known =
        std::find(out.ironTexts.begin(), out.ironTexts.end(), text);
    out.iron.push_back(static_cast<int>(known - out.ironTexts.begin()));
    if (known == out.ironTexts.end()) out.ironTexts.push_back(text);
  }
  out.counts.analyses += part.counts.analyses;
  out.counts.summaryRows += part.counts.summaryRows;
  out.counts.dataErrors += part.counts.dataErrors;
  out.counts.iron.Add(part.counts.iron);
  out.counts.flags.Add(part.counts.flags);
  out.summaryRows.insert(out.summaryRows.end(), part.summaryRows.begin(),
                         part.summaryRows.end());
  out.rowsWithoutValues += part.rowsWithoutValues;
  if (part.cutShortLine > 0) out.cutShortLine = part.cutShortLine;
  out.skipped.insert(out.skipped.end(), part.skipped.begin(),
                     part.skipped.end());
}

// A file of the program's own format is cut into about this many parts
// for each reading thread, so that the threads end together.
constexpr std::size_t kPartsPerThread = 4;
// and parts of at least this many bytes (some thousand lines).
constexpr std::size_t kLeastPartBytes = std::size_t{1} << 18;

// Reads a file of the program's own format on options.jobs threads, as
// the command line's --jobs reads it: the header and the lines up to the
// first analysis here, then the rest of the file in parts of whole lines,
// each by a reader of its own that takes the header's column map and the
// row at which its part begins; the parts are joined in the order of the
// file, and the first error in that order is raised.
void ReadOwnFormatInParts(OwnFormatSource& source, const ReadOptions& options,
                          const std::string& path, ReadColumns& out) {
  if (!ReadSteps(source, options, path, out, true)) return;
  OwnFormatReader& whole = source.Reader();
  const std::string rest = RestOfInput(whole.inputFile);
  RefuseInputEndedEarly(whole.inputFile, path);
  const std::size_t partBytes =
      options.partBytes > 0
          ? options.partBytes
          : std::max(kLeastPartBytes,
                     rest.size() / (kPartsPerThread *
                                    static_cast<std::size_t>(options.jobs)));
  const std::vector<std::string_view> parts = WholeLineParts(rest, partBytes);
  std::vector<long> firstRows;
  long row = whole.inputRow;
  for (const std::string_view part : parts) {
    firstRows.push_back(row);
    row += static_cast<long>(std::count(part.begin(), part.end(), '\n'));
  }
  std::vector<ReadColumns> read(parts.size());
  std::vector<std::exception_ptr> failures(parts.size());
  ForEachPart(options.jobs, static_cast<long>(parts.size()),
              [&](int /*thread*/, long k) {
                const auto i = static_cast<std::size_t>(k);
                try {
                  OwnFormatReader reader(options.iron);
                  reader.ReadPart(parts[i], firstRows[i], whole);
                  OwnFormatSource partSource(reader);
                  ReadSteps(partSource, options, path, read[i]);
                } catch (...) {
                  failures[i] = std::current_exception();
                }
              });
  std::size_t analyses = out.nameEnds.size(), nameBytes = out.names.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (failures[i]) std::rethrow_exception(failures[i]);
    analyses += read[i].nameEnds.size();
    nameBytes += read[i].names.size();
  }
  ReserveFor(analyses, nameBytes, out);
  for (ReadColumns& part : read) {
    AppendPart(part, out);
    part = ReadColumns();  // its memory back before the next part's copy
  }
}

// Reads every analysis of source into out, on options.jobs threads where
// the command line's --jobs would read it so: a file of the program's own
// format.
void ReadSource(AnalysisSource& source, const ReadOptions& options,
                const std::string& path, ReadColumns& out) {
  auto* own = dynamic_cast<OwnFormatSource*>(&source);
  if (own != nullptr && options.jobs > 1) {
    ReadOwnFormatInParts(*own, options, path, out);
  } else {
    ReadSteps(source, options, path, out);
  }
  CountFile(source, options, out);
}

// How the engine opens and reads a file for options.
peloran_import::SourceOptions SourceOptionsOf(const ReadOptions& options) {
  peloran_import::SourceOptions source;
  source.iron = options.iron;
  source.belowDetection = options.belowDetection;
  source.mergeRows = options.mergeRows;
  source.lineBoundBytes = kMaxLineBytes;
  source.format = options.inputFormat;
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
    // Opened, and refused for what it starts with (a byte-order mark that
    // is not its text's): the reader's reason.
    if (opened.error.systemError == 0) {
      throw ReadError(path + ": " + opened.error.text);
    }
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
  // A delimited file's header tells its trace elements before any row.
  if (out.format == InputFormat::kDelimited) {
    source.Start();
    const peloran_import::TraceColumns& traces = source.Importer()->Traces();
    if (traces.BeyondNormTraces()) out.traceElements = traces.Elements();
  }
  ReadSource(source, options, path, out);
  return out;
}

}  // namespace peloran_python
