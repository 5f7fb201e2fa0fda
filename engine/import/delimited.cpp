// The delimited-text importer.  (1) The first line is looked at before any
// byte is parsed, for the reader to use and the delimiter, and given back
// (first_line.cpp).  (2) libcsv splits the byte stream into rows of cells, with
// every line end reported, so the line of each row is known for messages.  (3)
// The header row gives each column its meaning.  (4) Each data row becomes an
// analysis: the first value of each field, weight % before ppm, then the iron
// rule and the quality flags.

#include "engine/import/delimited.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/ascii_case.h"
#include "engine/cell_scanners.h"
#include "engine/import/csv_rows.h"
#include "engine/import/fill_rule.h"
#include "engine/import/first_line.h"
#include "engine/import/summary_rows.h"

namespace peloran_import {
namespace {

// The header labels that a missing SiO2 column names, at most.
constexpr std::size_t kLabelsNamed = 12;

// A first cell that starts with one of these ends the data: the footer of
// GEOROC's precompiled files.
constexpr std::string_view kFooterWords[] = {"ABBREVIATIONS", "REFERENCES"};

// Plain decimals up to this length are read as one word.
constexpr std::size_t kShortDecimalChars = 7;

// The fields whose presence makes a row an analysis lacking only SiO2:
// TiO2 to P2O5 (oNames 1 to 10).
constexpr int kFirstMajorAfterSiO2 = 1;
constexpr int kLastMajor = 10;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when a column of this use fills the analysis or its total.
bool IsValueColumn(ColumnUse use) {
  return use != ColumnUse::kUnused && use != ColumnUse::kName &&
         use != ColumnUse::kRockType;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWithUpper(std::string_view text, std::string_view upper) {
  if (text.size() < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    if (UpperAscii(text[i]) != upper[i]) return false;
  }
  return true;
}

// A name on one line of the tables: a tab or a line break inside quotes
// (CR LF, CR or LF) becomes one space.
void OneLineName(std::string_view cell, std::string& name) {
  // Nearly every name is on one line already, and is copied whole.
  if (std::none_of(cell.begin(), cell.end(), [](char c) {
        return c == '\t' || c == '\n' || c == '\r';
      })) {
    name.assign(cell);
    return;
  }
  name.clear();
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;
    name += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
}

}  // namespace

std::string DataError::Text() const {
  if (column == 0) return message;
  std::string text = cell.empty() ? message : "\"" + cell + "\" " + message;
  if (!label.empty()) text += " (column " + label + ")";
  return text;
}

std::string DataError::Place() const {
  if (column == 0) return fileName;
  return fileName + ":" + std::to_string(line) + ":" + std::to_string(column);
}

std::string DataError::Describe() const { return Place() + ": " + Text(); }

// ---------------------------------------------------------------------------

// One row of cells.
struct Row {
  long line = 0;
  std::size_t size = 0;
  const std::string_view* cells = nullptr;
};

struct DelimitedSource::Parser {
  explicit Parser(const Options& o) : options(o) {}

  Options options;
  AnalysisFile ownFile;
  AnalysisFile* input = nullptr;
  std::string fileName;

  std::unique_ptr<CsvRows> csv;
  bool dataEnded = false;  // the end of the file or the footer was met
  bool headerRead = false;
  bool headerFailed = false;
  DataError headerError;
  char delimiter = ',';
  bool decimalComma = false;
  Row row;

  std::vector<ColumnInfo> columns;
  // The columns that fill the analysis, with what the row loop needs of
  // them side by side; their counts go to columns on request.
  struct ValueColumn {
    int column;
    ColumnUse use;
    int field;
    bool inPpm;
    double toWeightPercent;
    ValueCounts counts;
  };
  std::vector<ValueColumn> valueColumns;
  std::vector<int> ppmFields;  // the fields that a ppm column fills
  int nameColumn = 0;
  int rockTypeColumn = -1;  // -1: none
  long headerLine = 0;
  std::vector<int> keptColumns;
  TraceColumns traces;
  ImportCounts counts;

  // The next row, or nullptr at the end of the file.
  const Row* NextRow() {
    if (!csv->Next()) return nullptr;
    row.line = csv->Line();
    row.size = csv->Cells().size();
    row.cells = csv->Cells().data();
    return &row;
  }

  std::string_view Cell(const Row& r, int column) const {
    return static_cast<std::size_t>(column) < r.size ? r.cells[column]
                                                     : std::string_view();
  }

  bool ReadHeader(DataError& error);
  // The data error of the fault that stopped the rows.
  DataError RowFault() const;
  // Gives each column whose label looks like a field's its lookalike.
  void FindLookalikes();
  // The columns of the trace elements, from the labels.
  void FindTraceColumns() {
    std::vector<std::string> labels;
    for (const ColumnInfo& column : columns) labels.push_back(column.label);
    traces.FindIn(labels);
  }
  // The data error of the cell of row in column c.
  DataError CellError(const Row& row, int c, std::string message) const {
    DataError error;
    error.fileName = fileName;
    error.line = row.line;
    error.column = c + 1;
    error.cell = std::string(Cell(row, c));
    error.label = columns[c].label;
    error.message = std::move(message);
    return error;
  }
  bool FillAnalysis(const Row& row, ImportedAnalysis& a, SkipKind& skipped,
                    DataError& error);
};

bool DelimitedSource::Parser::ReadHeader(DataError& error) {
  headerRead = true;
  error = DataError{};
  error.fileName = fileName;
  // 1. The byte-order mark goes, and the first line tells the delimiter.
  std::string first = ReadFirstLine(*input);
  if (first.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    first.erase(0, kByteOrderMark.size());
  }
  delimiter = DelimiterOfHeader(first);
  decimalComma = delimiter == ';';
  if (!first.empty()) input->GiveBack(first);
  csv = std::make_unique<CsvRows>(*input, delimiter);

  // 2. The first row with cells is the header.
  const Row* header = NextRow();
  while (header != nullptr && header->size == 1 &&
         Trim(header->cells[0]).empty()) {
    header = NextRow();
  }
  headerFailed = true;
  if (header == nullptr) {
    if (csv->FaultMet() != CsvRows::Fault::kNone) {
      error = RowFault();
      error.endsFile = true;
    } else {
      error.message = "the file has no header line";
    }
    return false;
  }
  for (std::size_t i = 0; i < header->size; ++i) {
    if (header->cells[i].find('\0') == std::string_view::npos) continue;
    error.line = header->line;
    error.column = static_cast<int>(i) + 1;
    error.message =
        "the header holds NUL bytes: the file is not text that the program "
        "reads";
    error.endsFile = true;
    return false;
  }
  headerLine = header->line;
  columns.clear();
  valueColumns.clear();
  ppmFields.clear();
  int bestName = -1;
  rockTypeColumn = -1;
  for (std::size_t i = 0; i < header->size; ++i) {
    ColumnInfo column;
    column.label = std::string(header->cells[i]);
    column.meaning = MeaningOfLabel(column.label);
    const int rank = column.meaning.namePriority;
    if (column.meaning.use == ColumnUse::kName &&
        (bestName < 0 || rank < columns[bestName].meaning.namePriority)) {
      bestName = static_cast<int>(i);
    }
    const ColumnUse use = column.meaning.use;
    if (use == ColumnUse::kRockType &&
        (rockTypeColumn < 0 ||
         column.meaning.rockTypePriority <
             columns[rockTypeColumn].meaning.rockTypePriority)) {
      rockTypeColumn = static_cast<int>(i);
    }
    if (IsValueColumn(use)) {
      const LabelMeaning& m = column.meaning;
      valueColumns.push_back({static_cast<int>(i), use, m.field, m.inPpm,
                              m.toWeightPercent, ValueCounts{}});
    }
    const int field = column.meaning.field;
    if (use == ColumnUse::kField && column.meaning.inPpm &&
        std::find(ppmFields.begin(), ppmFields.end(), field) ==
            ppmFields.end()) {
      ppmFields.push_back(field);
    }
    columns.push_back(std::move(column));
  }
  nameColumn = bestName < 0 ? 0 : bestName;
  FindLookalikes();
  FindTraceColumns();
  // A file without SiO2 column names no rock: every row would be skipped.
  if (std::none_of(valueColumns.begin(), valueColumns.end(),
                   [](const ValueColumn& v) {
                     return v.use == ColumnUse::kField && v.field == 0;
                   })) {
    error.message = "no SiO2 column: the labels are ";
    for (std::size_t i = 0; i < columns.size() && i < kLabelsNamed; ++i) {
      error.message += (i > 0 ? ", \"" : "\"") + columns[i].label + "\"";
    }
    if (columns.size() > kLabelsNamed) {
      error.message +=
          " and " + std::to_string(columns.size() - kLabelsNamed) + " more";
    }
    error.unusable = true;
    return false;
  }

  // 3. The kept columns, by label in any letter case.
  keptColumns.clear();
  for (const std::string& wanted : options.keepColumns) {
    int found = -1;
    for (std::size_t i = 0; i < columns.size() && found < 0; ++i) {
      if (EqualsIgnoringCase(Trim(columns[i].label), Trim(wanted))) {
        found = static_cast<int>(i);
      }
    }
    if (found < 0) {
      error.message = "no column is labelled \"" + wanted + "\"";
      error.unusable = true;
      return false;
    }
    keptColumns.push_back(found);
  }
  headerFailed = false;
  return true;
}

void DelimitedSource::Parser::FindLookalikes() {
  for (ColumnInfo& column : columns) {
    if (column.meaning.use != ColumnUse::kUnused ||
        column.label.find('0') == std::string::npos) {
      continue;
    }
    std::string letters = column.label;
    std::replace(letters.begin(), letters.end(), '0', 'O');
    const ColumnUse use = MeaningOfLabel(letters).use;
    if (IsValueColumn(use)) {
      column.lookalike = letters;
    }
  }
}

DataError DelimitedSource::Parser::RowFault() const {
  DataError error;
  error.fileName = fileName;
  error.line = csv->FaultLine();
  error.column = csv->FaultColumn();
  // A quote is in a cell of a column; a row too long is the line's fault.
  const bool inCell = csv->FaultMet() != CsvRows::Fault::kRowTooLong;
  if (inCell && static_cast<std::size_t>(error.column) <= columns.size()) {
    error.label = columns[error.column - 1].label;
  }
  switch (csv->FaultMet()) {
    case CsvRows::Fault::kUnclosedQuote:
      error.message =
          "the quote that opens this cell is never closed: the rows below "
          "it would be one cell";
      break;
    case CsvRows::Fault::kQuoteTooLong:
      error.message = "the quote that opens this cell is not closed within " +
                      std::to_string(CsvRows::kMaxQuotedLineEnds) +
                      " line ends or " +
                      std::to_string(CsvRows::kMaxQuotedBytes >> 10) +
                      " KiB: the rows below it would be one cell";
      break;
    default:
      error.message = "the line is longer than " +
                      std::to_string(CsvRows::kMaxRowBytes >> 20) +
                      " MiB: no table of analyses has such lines, and the "
                      "rest of the file is not read";
      break;
  }
  error.endsFile = !csv->CanResume();
  return error;
}

// The first value of each field in the row, a weight % column before a ppm
// column; a below-detection value counts where no column gives a number.
struct FieldValues {
  double ppm[numAnalysedFields];  // only those of ppmFields are used
  std::uint32_t belowDetection;   // a bit for each field
  double totalAsFeO;
  double totalAsFe2O3;
  bool totalBelowDetection;
  double reportedVolatiles;
};

bool DelimitedSource::Parser::FillAnalysis(const Row& row, ImportedAnalysis& a,
                                           SkipKind& skipped,
                                           DataError& error) {
  // The weight % values go straight to the analysis; of the ppm values only
  // the fields that have a ppm column are cleared.
  SOxidepc& ox = a.oxide;
  std::memset(ox.wt, 0, sizeof ox.wt);
  FieldValues v;
  for (const int f : ppmFields) v.ppm[f] = 0;
  v.belowDetection = 0;
  v.totalAsFeO = 0;
  v.totalAsFe2O3 = 0;
  v.totalBelowDetection = false;
  v.reportedVolatiles = 0;
  // 1. The value cells of the used columns.
  for (ValueColumn& m : valueColumns) {
    const int c = m.column;
    const std::string_view text = Cell(row, c);
    // Most cells of a database export are empty, and give nothing.
    if (text.empty()) {
      ++m.counts.empty;
      continue;
    }
    // Nearly all others are plain decimals, read here in one pass.
    CellValue cell;
    const bool plain =
        text.size() <= kShortDecimalChars
            ? ReadShortDecimal(text.data(), text.size(), cell.value)
            : ReadPlainDecimal(text, cell.value);
    if (plain) {
      cell.kind = CellKind::kNumber;
      ++m.counts.numbers;
    } else {
      cell = ReadCell(text, decimalComma);
      m.counts.Add(cell);
    }
    if (cell.kind == CellKind::kInvalid) {
      error = CellError(row, c, "is not a number");
      skipped = SkipKind::kDataError;
      return false;
    }
    const bool below = cell.kind == CellKind::kBelowDetection ||
                       cell.kind == CellKind::kNegative;
    double value = cell.value * m.toWeightPercent;
    // An overflow, a misplaced point or a ppm value in a weight % column:
    // no rock holds more than itself.
    if (!(value <= kMostWeightPercent)) {
      error = CellError(
          row, c,
          std::string(kAboveMostWeightPercent) +
              (m.inPpm ? " of " + std::string(oNames[m.field].name) : ""));
      skipped = SkipKind::kDataError;
      return false;
    }
    if (value < kLeastDetectableValue) value = 0;
    switch (m.use) {
      case ColumnUse::kField: {
        double& slot = m.inPpm ? v.ppm[m.field] : ox.wt[m.field];
        OfferValue(slot, value);
        v.belowDetection |= static_cast<std::uint32_t>(below) << m.field;
        break;
      }
      case ColumnUse::kTotalIronAsFeO:
        OfferValue(v.totalAsFeO, value);
        v.totalBelowDetection |= below;
        break;
      case ColumnUse::kTotalIronAsFe2O3:
        OfferValue(v.totalAsFe2O3, value);
        v.totalBelowDetection |= below;
        break;
      case ColumnUse::kReportedVolatiles:
        OfferValue(v.reportedVolatiles, value);
        break;
      default:
        break;
    }
  }

  // 2. Each field from its weight % value, else its ppm value; a field
  // left at 0 with a value below detection flags the analysis.
  for (const int f : ppmFields) {
    ox.wt[f] = WeightPercentBeforePpm(ox.wt[f], v.ppm[f]);
  }
  bool belowDetection = false;
  for (std::uint32_t bits = v.belowDetection; bits != 0; bits &= bits - 1) {
    if (ox.wt[std::countr_zero(bits)] <= 0) belowDetection = true;
  }
  const bool hasIron = ox.named.FeO > 0 || ox.named.Fe2O3 > 0 ||
                       v.totalAsFeO > 0 || v.totalAsFe2O3 > 0;
  if (!hasIron && v.totalBelowDetection) belowDetection = true;

  // 3. A row without SiO2 is no analysis to name.
  if (!(ox.named.SiO2 > 0)) {
    bool majors = hasIron;
    for (int i = kFirstMajorAfterSiO2; i <= kLastMajor; ++i) {
      majors = majors || ox.wt[i] > 0;
    }
    skipped = majors ? SkipKind::kMajorsWithoutSiO2 : SkipKind::kNoMajorOxide;
    return false;
  }

  // 4. The flags of the analysis as given, its iron as given.
  const IronGiven given{ox.named.FeO, ox.named.Fe2O3, v.totalAsFeO,
                        v.totalAsFe2O3};
  SOxidepc asGiven = ox;
  if (!(given.FeO > 0 && given.Fe2O3 > 0) &&
      (given.totalAsFeO > 0 || given.totalAsFe2O3 > 0)) {
    asGiven.named.FeO = given.totalAsFeO;
    asGiven.named.Fe2O3 = given.totalAsFeO > 0 ? 0 : given.totalAsFe2O3;
  }
  a.flags = AnalysisFlags(asGiven, v.reportedVolatiles);
  if (belowDetection) a.flags |= kBelowDetection;

  // 5. The iron rule.
  a.iron = ApplyIron(ox, given, options.iron);
  if (a.iron.state == IronState::kSplit) a.flags |= kIronSplit;

  // 6. The name and the kept cells.
  OneLineName(Cell(row, nameColumn), a.name);
  a.rockType.assign(rockTypeColumn < 0 ? std::string_view()
                                       : Cell(row, rockTypeColumn));
  a.kept.resize(keptColumns.size());
  for (std::size_t k = 0; k < keptColumns.size(); ++k) {
    a.kept[k].assign(Cell(row, keptColumns[k]));
  }
  traces.Read(row.cells, row.size, decimalComma, a.traces);
  a.line = row.line;
  return true;
}

DelimitedSource::DelimitedSource(const Options& options)
    : parser_(std::make_unique<Parser>(options)) {}

DelimitedSource::~DelimitedSource() = default;

bool DelimitedSource::Open(const std::string& path, std::string& error) {
  if (!parser_->ownFile.Open(path.c_str())) {
    error = path + ": cannot be opened for reading";
    return false;
  }
  Attach(parser_->ownFile, path);
  return true;
}

void DelimitedSource::Attach(AnalysisFile& input, const std::string& name) {
  parser_->input = &input;
  parser_->fileName = name;
}

bool DelimitedSource::ReadHeader(DataError& error) {
  const bool read = parser_->ReadHeader(parser_->headerError);
  error = parser_->headerError;
  return read;
}

RowStatus DelimitedSource::Next(ImportedAnalysis& analysis, SkipKind& skipped,
                                DataError& error) {
  Parser& p = *parser_;
  skipped = SkipKind::kNone;
  if (!p.headerRead && !p.ReadHeader(p.headerError)) {
    error = p.headerError;
    return RowStatus::kDataError;
  }
  if (p.headerFailed) {
    error = p.headerError;
    return RowStatus::kDataError;
  }
  for (;;) {
    if (p.dataEnded) return RowStatus::kEnd;
    // After a faulty row the rows go on where they can, or end.
    if (p.csv->FaultMet() != CsvRows::Fault::kNone) {
      if (!p.csv->CanResume()) {
        p.dataEnded = true;
        return RowStatus::kEnd;
      }
      p.csv->Resume();
    }
    const Row* row = p.NextRow();
    if (row == nullptr && p.csv->FaultMet() != CsvRows::Fault::kNone) {
      error = p.RowFault();
      skipped = SkipKind::kDataError;
      ++p.counts.rows;
      ++p.counts.dataErrors;
      return RowStatus::kSkipped;
    }
    if (row == nullptr || p.input->ReadFailed()) {
      p.dataEnded = true;
      return RowStatus::kEnd;
    }
    // A footer ends the data; rows of empty cells are no rows.
    const std::string_view first = Trim(row->cells[0]);
    if (std::any_of(std::begin(kFooterWords), std::end(kFooterWords),
                    [first](std::string_view w) {
                      return StartsWithUpper(first, w);
                    })) {
      p.counts.footerLine = row->line;
      p.dataEnded = true;
      return RowStatus::kEnd;
    }
    bool empty = true;
    for (std::size_t i = 0; i < row->size && empty; ++i) {
      empty = Trim(row->cells[i]).empty();
    }
    if (empty) continue;
    ++p.counts.rows;
    // A spreadsheet's summary row is told by its name before its cells are
    // read: its numbers (or its "#DIV/0!") are of no rock, and even one
    // without SiO2 is reported as what it is.
    const std::string_view name = p.Cell(*row, p.nameColumn);
    if (IsSummaryRowName(name)) {
      OneLineName(name, analysis.name);
      skipped = SkipKind::kSummaryRow;
      ++p.counts.summaryRows;
      return RowStatus::kSkipped;
    }
    if (p.FillAnalysis(*row, analysis, skipped, error)) {
      ++p.counts.analyses;
      p.counts.iron.Add(analysis.iron);
      p.counts.flags.Add(analysis.flags);
      return RowStatus::kAnalysis;
    }
    switch (skipped) {
      case SkipKind::kNoMajorOxide:
        ++p.counts.noMajorOxide;
        break;
      case SkipKind::kMajorsWithoutSiO2:
        ++p.counts.majorsWithoutSiO2;
        break;
      default:
        ++p.counts.dataErrors;
        break;
    }
    return RowStatus::kSkipped;
  }
}

const std::vector<ColumnInfo>& DelimitedSource::Columns() const {
  for (const Parser::ValueColumn& v : parser_->valueColumns) {
    parser_->columns[v.column].counts = v.counts;
  }
  return parser_->columns;
}

int DelimitedSource::NameColumn() const { return parser_->nameColumn; }

int DelimitedSource::RockTypeColumn() const { return parser_->rockTypeColumn; }

long DelimitedSource::HeaderLine() const { return parser_->headerLine; }

const TraceColumns& DelimitedSource::Traces() const { return parser_->traces; }

char DelimitedSource::Delimiter() const { return parser_->delimiter; }

const ImportCounts& DelimitedSource::Counts() const { return parser_->counts; }

bool DelimitedSource::ReadFailed() const {
  return parser_->input != nullptr && parser_->input->ReadFailed();
}

}  // namespace peloran_import
