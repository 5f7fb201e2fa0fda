// The ends of the parts of a delimited file.  The scan keeps the quote
// state of RFC 4180 byte by byte (a cell is quoted when its first byte is a
// quote; a doubled quote inside stands for one) and counts the line ends as
// the row splitter counts them (CR LF once), so that each part knows the
// line of the file on which it starts.  It examines the cells of a row only
// near the end of a part, and where a row may be the footer.

#include "engine/import/delimited_parts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/import/csv_rows.h"
#include "engine/import/delimited_parser.h"

namespace peloran_import {
namespace {

// The scan stops cutting well inside the row splitter's bounds, so that a
// quoted cell or a row that the splitter refuses, and the rows after it,
// are read by one importer, as on one thread.
constexpr std::size_t kLongestQuotedBytes = CsvRows::kMaxQuotedBytes / 2;
constexpr long kMostQuotedLineEnds = CsvRows::kMaxQuotedLineEnds / 2;
constexpr std::size_t kLongestRowBytes = CsvRows::kMaxRowBytes / 2;

// The cells of one row (without its line end), unquoted as the row
// splitter unquotes them.
std::vector<std::string> CellsOfRow(std::string_view row, char delimiter) {
  while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) {
    row.remove_suffix(1);
  }
  std::vector<std::string> cells(1);
  std::size_t i = 0;
  while (i <= row.size()) {
    std::string& cell = cells.back();
    if (i < row.size() && row[i] == '"') {
      for (++i; i < row.size(); ++i) {
        if (row[i] != '"') {
          cell += row[i];
        } else if (i + 1 < row.size() && row[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
    }
    for (; i < row.size() && row[i] != delimiter; ++i) cell += row[i];
    if (i >= row.size()) break;
    ++i;
    cells.emplace_back();
  }
  return cells;
}

}  // namespace

void ImportCounts::Add(const ImportCounts& part) {
  rows += part.rows;
  analyses += part.analyses;
  noMajorOxide += part.noMajorOxide;
  majorsWithoutSiO2 += part.majorsWithoutSiO2;
  summaryRows += part.summaryRows;
  dataErrors += part.dataErrors;
  // Only the part that meets the footer knows its line.
  if (footerLine == 0) footerLine = part.footerLine;
  mergedSamples += part.mergedSamples;
  mergedRows += part.mergedRows;
  for (int f = 0; f < numAnalysedFields; ++f) conflicts[f] += part.conflicts[f];
  iron.Add(part.iron);
  flags.Add(part.flags);
}

MergeRows DelimitedSource::MergeRowsPolicy() const {
  return parser_->options.mergeRows;
}

bool DelimitedSource::HeaderUsable() const {
  return parser_->headerRead && !parser_->headerFailed;
}

long DelimitedSource::GiveBackUnread() {
  Parser& p = *parser_;
  const long line = p.csv->NextLine();
  const std::string unsplit = p.csv->TakeUnsplit();
  if (!unsplit.empty()) p.input->GiveBack(unsplit);
  return line;
}

void DelimitedSource::ResumeAtLine(long line) {
  parser_->csv->StartAtLine(line);
}

std::unique_ptr<DelimitedSource> DelimitedSource::PartOf(
    const DelimitedSource& whole, std::string_view text, long firstLine) {
  const Parser& w = *whole.parser_;
  auto part = std::make_unique<DelimitedSource>(w.options);
  Parser& p = *part->parser_;
  p.fileName = w.fileName;
  p.ownFile.ReadFrom(text);
  p.input = &p.ownFile;
  p.csv = std::make_unique<CsvRows>(p.ownFile, w.delimiter);
  p.csv->StartAtLine(firstLine);
  // The header's plan, its counts at zero.
  p.headerRead = true;
  p.headerFailed = false;
  p.delimiter = w.delimiter;
  p.decimalComma = w.decimalComma;
  p.columns = w.columns;
  for (ColumnInfo& column : p.columns) column.counts = ValueCounts{};
  p.valueColumns = w.valueColumns;
  p.cellsRead.assign(p.columns.size(), CellValue{});
  for (Parser::ValueColumn& v : p.valueColumns) v.counts = ValueCounts{};
  p.ppmFields = w.ppmFields;
  p.nameColumn = w.nameColumn;
  p.rockTypeColumn = w.rockTypeColumn;
  p.methodColumn = w.methodColumn;
  p.headerLine = w.headerLine;
  p.keptColumns = w.keptColumns;
  p.traces = w.traces;
  p.layout = w.layout;
  return part;
}

PartCounts DelimitedSource::CountsOfPart() const {
  PartCounts part{parser_->counts, {}};
  for (const Parser::ValueColumn& v : parser_->valueColumns) {
    part.columns.push_back(v.counts);
  }
  return part;
}

void DelimitedSource::AddPartCounts(const PartCounts& part) {
  Parser& p = *parser_;
  p.counts.Add(part.counts);
  // A part that read no row may bring no columns.
  for (std::size_t i = 0; i < part.columns.size(); ++i) {
    p.valueColumns[i].counts.Add(part.columns[i]);
  }
}

void PartCounts::Add(const PartCounts& part) {
  counts.Add(part.counts);
  if (columns.size() < part.columns.size()) columns.resize(part.columns.size());
  for (std::size_t i = 0; i < part.columns.size(); ++i) {
    columns[i].Add(part.columns[i]);
  }
}

std::string WhyReadOnOneThread(const DelimitedSource& source,
                               TextEncoding encoding) {
  if (encoding != TextEncoding::kBytes) {
    return "its UTF-16 or UTF-32 text is converted to UTF-8 as a whole";
  }
  if (source.MergeRowsPolicy() == MergeRows::kAny &&
      source.MethodColumn() >= 0) {
    return "--merge-rows any gathers the rows of each sample from the whole "
           "file";
  }
  return "";
}

DelimitedCuts::DelimitedCuts(const DelimitedSource& source, long firstLine)
    : delimiter_(source.Delimiter()),
      nameColumn_(source.NameColumn()),
      samplesMerged_(source.MergeRowsPolicy() == MergeRows::kConsecutive &&
                     source.MethodColumn() >= 0),
      words_(source.Delimiter()),
      nextLine_(firstLine) {}

bool DelimitedCuts::RowEnded(std::string_view bytes, std::size_t end,
                             std::size_t wanted, std::size_t& cutAt) {
  const std::size_t start = rowStart_;
  rowStart_ = end;
  if (end < wanted) return false;
  if (!samplesMerged_) {
    cutAt = end;
    return true;
  }
  // 1. Rows of empty cells are passed over, as the importer passes over
  // them, also inside the rows of one sample.
  const std::vector<std::string> cells =
      CellsOfRow(bytes.substr(start, end - start), delimiter_);
  bool empty = true;
  for (const std::string& cell : cells) {
    empty = empty && Trim(cell).empty();
  }
  if (empty) return false;
  // 2. The part ends before the first row of another sample.
  const std::string_view name =
      static_cast<std::size_t>(nameColumn_) < cells.size()
          ? Trim(cells[nameColumn_])
          : std::string_view();
  const bool otherSample = lastNameKnown_ && name != lastName_;
  lastName_.assign(name);
  lastNameKnown_ = true;
  if (!otherSample) return false;
  cutAt = start;
  return true;
}

void DelimitedCuts::TakeStateOfWords(std::string_view bytes, std::size_t i) {
  rowStart_ = words_.RowStart();
  if (words_.InQuote()) {
    state_ = State::kQuoted;
    quoteStart_ = words_.CellOpen();
    quoteLines_ = words_.QuotedLineEnds();
    return;
  }
  const char before = i > 0 ? bytes[i - 1] : '\n';
  state_ = before == '"'                            ? State::kQuoteInQuote
           : before == delimiter_ || before == '\n' ? State::kCellStart
           : before == '\r'                         ? State::kCR
                                                    : State::kUnquoted;
}

bool DelimitedCuts::ScanBytes(std::string_view bytes, std::size_t& i,
                              std::size_t wanted, std::size_t& cutAt) {
  const char* const b = bytes.data();
  const std::size_t n = bytes.size();
  bool cut = false;
  while (i < n && !cut && cutting_ && !byWords_) {
    switch (state_) {
      case State::kCellStart:
        if (b[i] == '"') {
          state_ = State::kQuoted;
          quoteStart_ = i++;
          quoteLines_ = 0;
          break;
        }
        state_ = State::kUnquoted;
        [[fallthrough]];
      case State::kUnquoted:
        while (i < n && b[i] != delimiter_ && b[i] != '\n' && b[i] != '\r') {
          ++i;
        }
        if (i == n) break;
        if (b[i] == delimiter_) {
          state_ = State::kCellStart;
          ++i;
        } else if (b[i] == '\n') {
          state_ = State::kCellStart;
          cut = RowEnded(bytes, ++i, wanted, cutAt);
          byWords_ = true;
        } else {
          state_ = State::kCR;
          ++i;
        }
        break;
      case State::kCR:
        // A CR LF is one line end; a CR alone ends its line too.
        if (b[i] == '\n') ++i;
        state_ = State::kCellStart;
        cut = RowEnded(bytes, i, wanted, cutAt);
        byWords_ = true;
        break;
      case State::kQuoted:
        while (i < n && b[i] != '"' && b[i] != '\n' && b[i] != '\r') ++i;
        if (i == n) break;
        if (b[i] == '"') {
          state_ = State::kQuoteInQuote;
        } else if (b[i] == '\n') {
          ++quoteLines_;
        } else {
          state_ = State::kCRInQuote;
        }
        ++i;
        if (i - quoteStart_ > kLongestQuotedBytes ||
            quoteLines_ > kMostQuotedLineEnds) {
          StopCutting();
        }
        break;
      case State::kCRInQuote:
        if (b[i] == '\n') ++i;
        ++quoteLines_;
        state_ = State::kQuoted;
        break;
      case State::kQuoteInQuote:
        // A doubled quote stands for one; any other byte follows the
        // closing quote, and the cell runs on unquoted to the delimiter.
        if (b[i] == '"') {
          state_ = State::kQuoted;
          ++i;
        } else {
          state_ = State::kUnquoted;
        }
        break;
    }
    if (i - rowStart_ > kLongestRowBytes) StopCutting();
  }
  if (byWords_ && !cut) StartWords();
  return cut;
}

long DelimitedCuts::LinesIn(std::string_view part, bool& mayHoldFooter) {
  const char* const b = part.data();
  const char* const end = b + part.size();
  // A row that starts with a footer's word, as far as its bytes tell.
  const auto mayBeFooter = [end](const char* p) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '"')) ++p;
    if (p == end || (UpperAscii(*p) != 'A' && UpperAscii(*p) != 'R')) {
      return false;
    }
    return IsFooterCell(std::string_view(p, static_cast<std::size_t>(end - p)));
  };
  long lines = 0;
  mayHoldFooter = mayBeFooter(b);
  for (const char* p = b;
       (p = static_cast<const char*>(std::memchr(p, '\n', end - p))); ++p) {
    ++lines;
    mayHoldFooter = mayHoldFooter || mayBeFooter(p + 1);
  }
  if (std::memchr(b, '\r', part.size()) == nullptr) return lines;
  for (const char* p = b;
       (p = static_cast<const char*>(std::memchr(p, '\r', end - p))); ++p) {
    if (p + 1 < end && p[1] == '\n') continue;
    ++lines;
    mayHoldFooter = mayHoldFooter || mayBeFooter(p + 1);
  }
  return lines;
}

bool DelimitedCuts::EndPart(std::string_view bytes, std::size_t cutAt) {
  // A part that may hold the footer ends the cuts: the rest of the file is
  // read as the whole file would be, and the importer ends it there.
  bool footer = false;
  const long lines = LinesIn(bytes.substr(0, cutAt), footer);
  if (footer) {
    StopCutting();
    return false;
  }
  nextLine_ += lines;
  return true;
}

std::size_t DelimitedCuts::Cut(std::string_view bytes, std::size_t wanted) {
  const char* const b = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = scanned_;
  std::size_t cutAt = 0;
  bool cut = false;
  while (cutting_ && !cut && i < n) {
    // 1. Up to the size wanted, 64 bytes at a time while their quotes
    // stand where RFC 4180 puts them.
    if (byWords_) {
      if (i + kQuoteWordBytes < n && i + kQuoteWordBytes <= wanted &&
          words_.Scan(b, i)) {
        i += kQuoteWordBytes;
        wordsScanned_ = true;
        if ((words_.InQuote() &&
             (i - words_.CellOpen() > kLongestQuotedBytes ||
              words_.QuotedLineEnds() > kMostQuotedLineEnds)) ||
            i - words_.RowStart() > kLongestRowBytes) {
          StopCutting();
        }
        continue;
      }
      // The bytes go on where the words left them, or where the reading
      // byte by byte handed over to the words without their scanning one.
      byWords_ = false;
      if (wordsScanned_) TakeStateOfWords(bytes, i);
    }
    // 2. Byte by byte, to the next row's end at least.
    cut = ScanBytes(bytes, i, wanted, cutAt);
  }
  if (!cut || !EndPart(bytes, cutAt)) {
    scanned_ = i;
    return 0;
  }
  scanned_ = i - cutAt;
  rowStart_ -= cutAt;
  StartWords();
  lastNameKnown_ = false;
  return cutAt;
}

DelimitedParts::DelimitedParts(const DelimitedSource& whole, long firstLine,
                               long firstRow, const std::string& displayName,
                               const IronOptions& iron)
    : plan_(DelimitedSource::PartOf(whole, std::string_view(), firstLine)),
      firstLine_(firstLine),
      firstRow_(firstRow),
      displayName_(displayName),
      iron_(iron) {}

std::unique_ptr<AnalysisSource> DelimitedParts::SourceOfPart(
    std::string_view part, long firstRow, ReadReporter* /*reporter*/,
    LineCounts& counts) const {
  return DelimitedSourceOfPart(
      DelimitedSource::PartOf(*plan_, part, LineOfRow(firstRow)), displayName_,
      iron_, counts);
}

std::size_t DelimitedParts::WholeRowsLength(std::string_view bytes,
                                            std::size_t /*searched*/) const {
  // A part ends in the last bytes at hand, so that little of them is carried
  // to the next part; parts of a few rows (the tests') end at their first
  // row that may end one.
  constexpr std::size_t kLeastTail = std::size_t{1} << 12;
  const std::size_t tail =
      std::min(bytes.size(), std::max(bytes.size() / 32, kLeastTail));
  DelimitedCuts cuts(*plan_, firstLine_);
  return cuts.Cut(bytes, bytes.size() - tail);
}

long DelimitedParts::RowsIn(std::string_view part) const {
  // Most files end their lines in LF or CR LF alone: a count of the LFs.
  if (std::memchr(part.data(), '\r', part.size()) == nullptr) {
    return static_cast<long>(std::count(part.begin(), part.end(), '\n'));
  }
  bool footer = false;
  return DelimitedCuts::LinesIn(part, footer);
}

}  // namespace peloran_import
