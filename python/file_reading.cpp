// Reading an analysis file into columns.

#include "python/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/import/encoding.h"
#include "engine/import/summary_rows.h"
#include "python/array_naming.h"

namespace peloran_python {

namespace {

using peloran_import::DataError;
using peloran_import::DelimitedSource;
using peloran_import::ImportedAnalysis;
using peloran_import::InputFormat;
using peloran_import::RowStatus;
using peloran_import::SkipKind;

// The menu's reader, whose data errors become a ReadError that names the
// file, the line and the column instead of ending the program.
class OwnFileReader : public PELORAN {
 public:
  explicit OwnFileReader(const std::string& path) : path_(path) {}

  void AbortDataError(const char* inStr, DataErrorKind kind) override {
    DataError error;
    error.fileName = path_;
    error.line = inputRow + 1;
    error.column = inputCol + 1;
    error.message =
        DescribeDataError(kind, inStr) + " (" + ColumnInReport() + ")";
    throw ReadError(error.Describe());
  }
  void Abort() override { throw ReadError(path_ + ": the reading stopped"); }

 private:
  std::string path_;
};

// Adds one analysis to the columns.
void AddAnalysis(std::string_view name, const SOxidepc& ox, long line,
                 unsigned flags, const std::string& iron, ReadColumns& out) {
  out.names.append(name);
  out.nameEnds.push_back(out.names.size());
  out.values.insert(out.values.end(), ox.wt, ox.wt + numAnalysedFields);
  out.lines.push_back(line);
  out.flags.push_back(flags);
  // A file's analyses give iron in a few ways only.
  const auto known =
      std::find(out.ironTexts.begin(), out.ironTexts.end(), iron);
  out.iron.push_back(static_cast<int>(known - out.ironTexts.begin()));
  if (known == out.ironTexts.end()) out.ironTexts.push_back(iron);
}

// True when no field of ox holds a value.
bool HoldsNoValue(const SOxidepc& ox) {
  return std::all_of(ox.wt, ox.wt + numAnalysedFields,
                     [](double value) { return value == 0.0; });
}

// The lines of a file in memory, read forward, for the lines that the
// menu's reader passes over without a word: empty lines, and names whose
// cells hold no value above zero, which are rows without values.
class SkippedLines {
 public:
  explicit SkippedLines(std::string_view text) : rest_(text) {}

  // Counts, into out, the rows among the lines from the cursor's up to line
  // end (from 1), which the reader passed over, and moves past line end.
  void CountUntil(long end, ReadColumns& out) {
    while (line_ <= end && !rest_.empty()) {
      const std::size_t lineEnd = rest_.find('\n');
      const std::string_view text = rest_.substr(0, lineEnd);
      rest_.remove_prefix(lineEnd == std::string_view::npos ? rest_.size()
                                                            : lineEnd + 1);
      if (line_++ < end) CountSkipped(text, out);
    }
  }

 private:
  // A line whose first cell, the name, holds more than spaces is a row.
  static void CountSkipped(std::string_view text, ReadColumns& out) {
    const std::string_view name = text.substr(0, text.find('\t'));
    if (name.find_first_not_of(" \r") == std::string_view::npos) return;
    ++out.counts.rows;
    if (peloran_import::IsSummaryRowName(name)) {
      out.summaryRows.push_back(peloran_import::SummaryRowLabel(name));
    } else {
      ++out.rowsWithoutValues;
    }
  }

  std::string_view rest_;
  long line_ = 1;
};

// The data error of the first value of ox above kMostWeightPercent or not
// finite, at its cell of the line just read; false when there is none.
bool FindValueOutOfRange(const OwnFileReader& pel, const SOxidepc& ox,
                         const std::string& path, DataError& error) {
  for (int column = 0; column < numOxides; ++column) {
    const int field = pel.oxOrder[column];
    if (field < 0 || field >= numAnalysedFields) continue;
    const double value = ox.wt[field];
    if (value <= kMostWeightPercent) continue;
    char cell[32];
    std::snprintf(cell, sizeof cell, "%g", value);
    // The name is the file's first column, value column 0 its second.
    error = DataError{path, pel.inputRow,       column + 2,
                      cell, oNames[field].name, "is above 100 wt %"};
    return true;
  }
  return false;
}

// Reads a file of the program's own format with the menu's reader, as the
// batch task reads it; the iron options then apply to each analysis.  The
// rows that are no analysis are skipped and counted: the summary rows of a
// spreadsheet, the names without values, and (with skipDataErrors) those
// with a value above 100 wt %, which otherwise end the reading.
void ReadOwnFile(OwnFileReader& pel, std::string_view text,
                 const std::string& path, const ReadOptions& options,
                 ReadColumns& out) {
  pel.inputRow = 0;
  pel.inputCol = 0;
  pel.inputDefined = true;
  pel.inputHeaderRead = false;
  SkippedLines skipped(text);
  for (;;) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    if (pel.EndOfFile()) break;
    // The first line is the header unless it is the first row read.
    if (out.counts.rows == 0) skipped.CountUntil(1, out);
    skipped.CountUntil(pel.inputRow, out);
    ++out.counts.rows;
    const std::string_view name = pel.specimen.name;
    if (peloran_import::IsSummaryRowName(name)) {
      out.summaryRows.push_back(peloran_import::SummaryRowLabel(name));
      continue;
    }
    SOxidepc ox = pel.oxide;
    if (HoldsNoValue(ox)) {
      ++out.rowsWithoutValues;
      continue;
    }
    if (DataError error; FindValueOutOfRange(pel, ox, path, error)) {
      if (!options.skipDataErrors) throw ReadError(error.Describe());
      ++out.counts.dataErrors;
      out.skipped.push_back(error);
      continue;
    }
    // The flags judge the analysis as given, before its iron is split, as
    // the command line judges it.
    unsigned flags = peloran_import::AnalysisFlags(ox, 0);
    const peloran_import::IronGiven given{ox.named.FeO, ox.named.Fe2O3, 0, 0};
    const peloran_import::IronResult iron =
        peloran_import::ApplyIron(ox, given, options.iron);
    if (iron.state == peloran_import::IronState::kSplit) {
      flags |= peloran_import::kIronSplit;
    }
    out.counts.iron.Add(iron);
    out.counts.flags.Add(flags);
    ++out.counts.analyses;
    // inputRow has passed the line just read.
    AddAnalysis(name, ox, pel.inputRow, flags, iron.given, out);
  }
  if (out.counts.rows == 0) skipped.CountUntil(1, out);
  skipped.CountUntil(std::numeric_limits<long>::max(), out);
}

// Reads a database export or spreadsheet with the importer.
void ReadDelimitedFile(AnalysisFile& input, const std::string& path,
                       const ReadOptions& options, ReadColumns& out) {
  DelimitedSource::Options sourceOptions;
  sourceOptions.iron = options.iron;
  DelimitedSource source(sourceOptions);
  source.Attach(input, path);
  DataError error;
  if (!source.ReadHeader(error)) throw ReadError(error.Describe());
  ImportedAnalysis analysis;
  for (;;) {
    SkipKind skipped = SkipKind::kNone;
    const RowStatus status = source.Next(analysis, skipped, error);
    if (status == RowStatus::kEnd) break;
    if (status == RowStatus::kDataError) throw ReadError(error.Describe());
    if (status == RowStatus::kSkipped && skipped == SkipKind::kSummaryRow) {
      out.summaryRows.push_back(peloran_import::SummaryRowLabel(analysis.name));
      continue;
    }
    if (status == RowStatus::kSkipped) {
      if (skipped != SkipKind::kDataError) continue;
      if (!options.skipDataErrors) throw ReadError(error.Describe());
      out.skipped.push_back(error);
      continue;
    }
    AddAnalysis(analysis.name, analysis.oxide, analysis.line, analysis.flags,
                analysis.iron.given, out);
  }
  out.counts = source.Counts();
  out.columns = source.Columns();
  out.delimiter = source.Delimiter();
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

  OwnFileReader pel(path);
  pel.inputFile.ReadFrom(text);
  // The reader checks the name only against the tables, which there are
  // none of; a name cut to fit does no harm.
  const std::size_t kept =
      std::min(path.size(), static_cast<std::size_t>(lenFileName - 1));
  std::memcpy(pel.inputFileName.name, path.data(), kept);
  pel.inputFileName.name[kept] = '\0';

  out.format = options.detect ? peloran_import::DetectInputFormat(pel.inputFile)
                              : options.format;
  if (out.format == InputFormat::kPeloran) {
    ReadOwnFile(pel, text, path, options, out);
  } else {
    ReadDelimitedFile(pel.inputFile, path, options, out);
  }
  return out;
}

}  // namespace peloran_python
