// The first line of an analysis file, read before any other byte: it tells
// the reader the file needs, and the delimiter of a delimited file.
#ifndef PELORAN_ENGINE_IMPORT_FIRST_LINE_H_
#define PELORAN_ENGINE_IMPORT_FIRST_LINE_H_

#include <string>
#include <string_view>

#include "engine/analysis_file.h"
#include "engine/import/csv_rows.h"

namespace peloran_import {

// The first line is looked at up to this many bytes, the longest row
// there is (a header of hundreds of columns fits many times over).
inline constexpr std::size_t kMaxFirstLineBytes = CsvRows::kMaxRowBytes;

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads bytes of input up to and with the first line end (LF, CR LF or a
// bare CR), at most kMaxFirstLineBytes.
std::string ReadFirstLine(AnalysisFile& input);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_FIRST_LINE_H_
