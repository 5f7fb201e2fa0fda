// Reading an analysis file into columns, by the program's own readers: the
// menu's reader for the program's tab-delimited files, the importer for
// database exports and spreadsheets.  Nothing here touches Python.
#ifndef PELORAN_PYTHON_FILE_READING_H_
#define PELORAN_PYTHON_FILE_READING_H_

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/import/csv_rows.h"
#include "engine/import/delimited.h"
#include "engine/import/iron.h"
#include "engine/peloran.h"
#include "engine/run_options.h"

namespace peloran_python {

// How a file is read: the options of every face (the format, the iron, a
// bad cell stopping or skipping, the rock type), and the module's threads.
// A row with a cell that is no number is set aside and reported under
// OnDataError::kSkip (the importer only); otherwise it ends the reading
// with ReadError.
struct ReadOptions : RunOptions {
  // Reading threads for a file of the program's own format, at least 1,
  // and the bytes of each part of it that a thread reads (0: by the size of
  // the file and jobs).
  int jobs = 1;
  std::size_t partBytes = 0;
  // What a value below detection becomes, and which rows of one sample
  // are merged (the importer only).
  peloran_import::BelowDetection belowDetection =
      peloran_import::BelowDetection::kZero;
  peloran_import::MergeRows mergeRows = peloran_import::MergeRows::kConsecutive;
};

// The analyses of a file, field after field.
struct ReadColumns {
  peloran_import::InputFormat format = peloran_import::InputFormat::kPeloran;
  // The specimen names as their bytes stand, one after the other: name a
  // ends at nameEnds[a].
  std::string names;
  std::vector<std::size_t> nameEnds;
  // numAnalysedFields x nameEnds.size() values, weight %, iron resolved.
  std::vector<double> values;
  std::vector<long> lines;      // line of each analysis in the file, from 1
  std::vector<unsigned> flags;  // quality flags (the importer only)
  // Whether each analysis gets the plutonic names, by the rock-type choice
  // and the file's rock-type column; empty for auto on a file without one.
  std::vector<bool> plutonic;
  // Whether each analysis is a metamorphic rock, named by the volcanic
  // rules as its protolith; empty where plutonic is.
  std::vector<bool> metamorphic;
  // The iron each analysis gave ("FeO+Fe2O3", "FeOT" ...), as an index
  // into ironTexts.
  std::vector<int> iron;
  std::vector<std::string> ironTexts;
  // What the importer counted (rows, skipped rows by kind, iron, flags),
  // and its columns; for the program's own files the analyses and iron.
  peloran_import::ImportCounts counts;
  std::vector<peloran_import::ColumnInfo> columns;
  char delimiter = '\t';
  std::vector<peloran_import::DataError> skipped;  // rows set aside
  // "UTF-8" or the UTF-16 the file was decoded from.
  std::string encoding = "UTF-8";
  // The labels of the spreadsheet's summary rows (Total, Mean ...) skipped,
  // in the order of the file.
  std::vector<std::string> summaryRows;
  // Rows that hold a specimen name and no value at all, skipped.
  long rowsWithoutValues = 0;
  // The trace elements the file gives (indices in kElements), none unless
  // one is beyond the eight of the norm, and their values in ppm, analysis
  // after analysis (traceElements.size() values each; NaN: not given).
  std::vector<int> traceElements;
  std::vector<double> traces;
  // Why a file yields no analyses before any row is read ("the file is
  // empty"), or empty.
  std::string noAnalyses;
  // The line of the last analysis when the file ends on it without a line
  // end and with fewer cells than the header (a file cut short), else 0.
  long cutShortLine = 0;
};

// A file that cannot be read, or a data error that ends the reading; what()
// names the file, the line and the column.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened or read: the system's reason (errno) and the
// file's name, for the caller to raise the error of the system's kind.
class FileError : public ReadError {
 public:
  FileError(int code, const std::string& path);

  int code() const { return code_; }
  const std::string& path() const { return path_; }

 private:
  int code_;
  std::string path_;
};

// Lines of an analysis file are at most this long (bytes), far more than
// the widest database export has, as the engine's readers bound them; a
// longer one, such as the endless line of a device that yields only NUL
// bytes, is no text of analyses, and is refused as its bytes come in.
inline constexpr std::size_t kMaxLineBytes =
    peloran_import::CsvRows::kMaxRowBytes;

// Reads every analysis of the file at path.
ReadColumns ReadAnalysisFile(const std::string& path,
                             const ReadOptions& options);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_FILE_READING_H_
