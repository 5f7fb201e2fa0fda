// Reading an analysis file into columns.

#include "python/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/import/analysis_source.h"
#include "engine/import/encoding.h"

namespace peloran_python {

namespace {

using peloran_import::AnalysisSource;
using peloran_import::DelimitedSource;
using peloran_import::InputFormat;
using peloran_import::SkippedKind;
using peloran_import::SourcedAnalysis;
using peloran_import::SourceStep;
using peloran_import::StepKind;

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
                ReadColumns& out) {
  SourcedAnalysis analysis;
  for (;;) {
    const SourceStep step = source.Next(analysis);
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
    ++out.counts.analyses;
    out.counts.iron.Add(analysis.iron);
    out.counts.flags.Add(analysis.flags);
  }
  if (const DelimitedSource* importer = source.Importer()) {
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

// The bound of the lines of a file as its bytes come in: the line being
// read (from 1, a CR alone ending one too) and its length so far.
struct LineBound {
  long line = 1;
  std::size_t length = 0;
  char previous = '\0';

  // Takes the bytes of block; a ReadError past the bound.
  void Take(std::string_view block, const std::string& path) {
    for (const char c : block) {
      if (previous == '\r' && c != '\n') ++line;  // a CR alone
      if (c == '\n') ++line;
      length = c == '\n' || c == '\r' ? 0 : length + 1;
      previous = c;
      if (length > kMaxLineBytes) {
        throw ReadError(path + ":" + std::to_string(line) +
                        ": the line is longer than " +
                        std::to_string(kMaxLineBytes) +
                        " bytes: this is no text of analyses");
      }
    }
  }
};

// The bytes of the file at path, read to its end: a pipe's or a device's
// too, so that a line that never ends is stopped at its bound.
std::string ReadBytes(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw FileError(errno, path);
  struct stat status;
  if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    throw FileError(EISDIR, path);
  }
  std::string text;
  std::string block(std::size_t{1} << 16, '\0');
  LineBound bound;
  for (;;) {
    const ssize_t length = ::read(descriptor, block.data(), block.size());
    if (length == 0) break;
    if (length < 0 && errno == EINTR) continue;
    if (length < 0) {
      const int code = errno;
      ::close(descriptor);
      throw ReadError(path + ": the file could not be read to its end: " +
                      std::strerror(code));
    }
    const std::string_view bytes(block.data(),
                                 static_cast<std::size_t>(length));
    try {
      bound.Take(bytes, path);
    } catch (...) {
      ::close(descriptor);
      throw;
    }
    text.append(bytes);
  }
  ::close(descriptor);
  return text;
}

// True when text holds nothing but spaces and line ends.
bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

FileError::FileError(int code, const std::string& path)
    : ReadError(path + ": " + std::strerror(code)), code_(code), path_(path) {}

ReadColumns ReadAnalysisFile(const std::string& path,
                             const ReadOptions& options) {
  ReadColumns out;
  std::string text = ReadBytes(path);
  const peloran_import::TextEncoding encoding =
      peloran_import::DetectTextEncoding(std::string_view(text).substr(
          0, peloran_import::kEncodingProbeBytes));
  if (encoding != peloran_import::TextEncoding::kBytes) {
    text = peloran_import::DecodeUtf16(text, encoding);
  }
  out.encoding = peloran_import::EncodingName(encoding);
  if (IsBlank(text)) {
    out.noAnalyses = "the file is empty";
    return out;
  }

  peloran_import::SourceOptions sourceOptions;
  sourceOptions.iron = options.iron;
  if (!options.detect) {
    sourceOptions.format =
        options.format == InputFormat::kPeloran
            ? peloran_import::SourceOptions::Format::kPeloran
            : peloran_import::SourceOptions::Format::kDelimited;
  }
  const std::unique_ptr<AnalysisSource> source =
      peloran_import::AnalysisSourceOfText(std::move(text), path,
                                           sourceOptions);
  out.format = source->Format();
  ReadSource(*source, options, out);
  return out;
}

}  // namespace peloran_python
