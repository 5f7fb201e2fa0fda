// Reading an analysis file into columns.

#include "python/file_reading.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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

// Reads a file of the program's own format with the menu's reader, as the
// batch task reads it; the iron options then apply to each analysis.
void ReadOwnFile(OwnFileReader& pel, const std::string& path,
                 const ReadOptions& options, ReadColumns& out) {
  pel.inputRow = 0;
  pel.inputCol = 0;
  pel.inputDefined = true;
  pel.inputHeaderRead = false;
  for (;;) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    if (pel.EndOfFile()) break;
    SOxidepc ox = pel.oxide;
    const peloran_import::IronGiven given{ox.named.FeO, ox.named.Fe2O3, 0, 0};
    const peloran_import::IronResult iron =
        peloran_import::ApplyIron(ox, given, options.iron);
    out.counts.iron.Add(iron);
    ++out.counts.rows;
    ++out.counts.analyses;
    // inputRow has passed the line just read.
    AddAnalysis(pel.specimen.name, ox, pel.inputRow, 0, iron.given, out);
  }
  if (pel.inputFile.ReadFailed()) {
    throw ReadError(path + ": the file could not be read to its end");
  }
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
    if (status == RowStatus::kSkipped) {
      if (skipped != SkipKind::kDataError) continue;
      if (!options.skipDataErrors) throw ReadError(error.Describe());
      out.skipped.push_back(error);
      continue;
    }
    AddAnalysis(analysis.name, analysis.oxide, analysis.line, analysis.flags,
                analysis.iron.given, out);
  }
  if (source.ReadFailed()) {
    throw ReadError(path + ": the file could not be read to its end");
  }
  out.counts = source.Counts();
  out.columns = source.Columns();
  out.delimiter = source.Delimiter();
}

}  // namespace

ReadColumns ReadAnalysisFile(const std::string& path,
                             const ReadOptions& options) {
  OwnFileReader pel(path);
  if (!pel.inputFile.Open(path.c_str())) {
    throw ReadError(path + ": cannot be opened for reading");
  }
  // The reader checks the name only against the tables, which there are
  // none of; a name cut to fit does no harm.
  const std::size_t kept =
      std::min(path.size(), static_cast<std::size_t>(lenFileName - 1));
  std::memcpy(pel.inputFileName.name, path.data(), kept);
  pel.inputFileName.name[kept] = '\0';

  ReadColumns out;
  out.format = options.detect ? peloran_import::DetectInputFormat(pel.inputFile)
                              : options.format;
  if (out.format == InputFormat::kPeloran) {
    ReadOwnFile(pel, path, options, out);
  } else {
    ReadDelimitedFile(pel.inputFile, path, options, out);
  }
  return out;
}

}  // namespace peloran_python
