// The delimited-text importer.  (1) The first line is looked at before any
// byte is parsed, for the reader to use and the delimiter, and given back
// (first_line.cpp).  (2) libcsv splits the byte stream into rows of cells, with
// every line end reported, so the line of each row is known for messages.  (3)
// The header row gives each column its meaning (delimited_header.cpp).  (4)
// The rows of one sample that a method column tells apart are merged
// (sample_rows.cpp).  (5) Each data row becomes an analysis: each field's
// value of the best method, weight % before ppm, then the iron rule and the
// quality flags.

#include "engine/import/delimited.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/ascii_case.h"
#include "engine/cell_scanners.h"
#include "engine/data_errors.h"
#include "engine/import/csv_rows.h"
#include "engine/import/delimited_parser.h"
#include "engine/import/fill_rule.h"
#include "engine/import/first_line.h"
#include "engine/import/methods.h"
#include "engine/import/sample_rows.h"
#include "engine/import/summary_rows.h"

namespace peloran_import {
namespace {

// A first cell that starts with one of these ends the data: the footer of
// GEOROC's precompiled files.
constexpr std::string_view kFooterWords[] = {"ABBREVIATIONS", "REFERENCES"};

// The fields whose presence makes a row an analysis lacking only SiO2:
// TiO2 to P2O5 (oNames 1 to 10).
constexpr int kFirstMajorAfterSiO2 = 1;
constexpr int kLastMajor = 10;

// The rank of a value replaced for being below detection: after every
// measured value, whatever its method.
constexpr int kBelowDetectionRank = kUnlistedMethodRank + 1;

// Offers a value of method rank rank to slot, which holds one of rank
// slotRank: a value above zero takes the place of one of a worse rank, and
// any value fills a slot without one above zero, so that among values of
// one rank the first given counts.  True when two measured values above
// zero differ (the one of the better rank, or the first, is kept).
bool OfferRankedValue(double& slot, int& slotRank, double value, int rank) {
  if (!(slot > 0)) {
    slot = value;
    slotRank = rank;
    return false;
  }
  if (!(value > 0)) return false;
  const bool differ = value != slot && rank < kBelowDetectionRank &&
                      slotRank < kBelowDetectionRank;
  if (rank < slotRank) {
    slot = value;
    slotRank = rank;
  }
  return differ;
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

bool IsFooterCell(std::string_view cell) {
  return std::any_of(
      std::begin(kFooterWords), std::end(kFooterWords),
      [cell](std::string_view w) { return StartsWithUpper(cell, w); });
}

// The first value of each field in the row, a weight % column before a ppm
// column; a below-detection value counts where no column gives a number.
struct FieldValues {
  double ppm[numAnalysedFields];  // only those of ppmFields are used
  std::uint32_t belowDetection;   // a bit for each field
  std::uint32_t conflicts;        // a bit for each field
  // The method ranks of the values in the slots.
  int rank[numAnalysedFields];
  int ppmRank[numAnalysedFields];
  int totalAsFeORank;
  int totalAsFe2O3Rank;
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
  std::memset(a.sigma, 0, sizeof a.sigma);
  FieldValues v;
  for (const int f : ppmFields) v.ppm[f] = 0;
  v.belowDetection = 0;
  v.conflicts = 0;
  std::fill(std::begin(v.rank), std::end(v.rank), kUnlistedMethodRank);
  std::fill(std::begin(v.ppmRank), std::end(v.ppmRank), kUnlistedMethodRank);
  v.totalAsFeORank = kUnlistedMethodRank;
  v.totalAsFe2O3Rank = kUnlistedMethodRank;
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
    if (ReadValueCell(text, decimalComma, cell, true)) {
      ++m.counts.numbers;
    } else {
      m.counts.Add(cell);
    }
    cellsRead[static_cast<std::size_t>(c)] = cell;
    // An uncertainty that is no number (or only a detection limit) is
    // none: it never costs the row its analysis, which a file without
    // draws names as before.
    if (m.use == ColumnUse::kUncertainty &&
        (cell.kind != CellKind::kNumber ||
         !(cell.value * m.toWeightPercent <= kMostWeightPercent))) {
      continue;
    }
    if (cell.kind == CellKind::kInvalid) {
      error = CellError(row, c, std::string(kNotANumber));
      skipped = SkipKind::kDataError;
      return false;
    }
    const bool below = cell.kind == CellKind::kBelowDetection ||
                       cell.kind == CellKind::kNegative;
    double value = below ? ValueBelowDetection(cell.limit * m.toWeightPercent,
                                               options.belowDetection)
                         : cell.value * m.toWeightPercent;
    const int rank = below ? kBelowDetectionRank : m.methodRank;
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
        int& slotRank = m.inPpm ? v.ppmRank[m.field] : v.rank[m.field];
        const bool conflict = OfferRankedValue(slot, slotRank, value, rank);
        v.conflicts |= static_cast<std::uint32_t>(conflict) << m.field;
        v.belowDetection |= static_cast<std::uint32_t>(below) << m.field;
        break;
      }
      case ColumnUse::kTotalIronAsFeO:
        OfferRankedValue(v.totalAsFeO, v.totalAsFeORank, value, rank);
        v.totalBelowDetection |= below;
        break;
      case ColumnUse::kTotalIronAsFe2O3:
        OfferRankedValue(v.totalAsFe2O3, v.totalAsFe2O3Rank, value, rank);
        v.totalBelowDetection |= below;
        break;
      case ColumnUse::kReportedVolatiles:
        OfferValue(v.reportedVolatiles, value);
        break;
      case ColumnUse::kUncertainty:
        OfferValue(a.sigma[m.field], value);
        break;
      default:
        break;
    }
  }

  // 2. Each field from its weight % value, else its ppm value; a field
  // left at 0 with a value below detection flags the analysis.
  for (const int f : ppmFields) {
    if (!(ox.wt[f] > 0)) v.rank[f] = v.ppmRank[f];
    ox.wt[f] = WeightPercentBeforePpm(ox.wt[f], v.ppm[f]);
  }
  // A value below detection flags the analysis where it was left at 0, or
  // where it stands in the analysis as the policy replaced it.
  bool belowDetection = false;
  for (std::uint32_t bits = v.belowDetection; bits != 0; bits &= bits - 1) {
    const int f = std::countr_zero(bits);
    if (ox.wt[f] <= 0 || v.rank[f] == kBelowDetectionRank) {
      belowDetection = true;
    }
  }
  const IronGiven given{ox.named.FeO, ox.named.Fe2O3, v.totalAsFeO,
                        v.totalAsFe2O3};
  const bool hasIron = GivesIron(given);
  if (!hasIron && v.totalBelowDetection) belowDetection = true;
  if ((v.totalAsFeO > 0 && v.totalAsFeORank == kBelowDetectionRank) ||
      (v.totalAsFe2O3 > 0 && v.totalAsFe2O3Rank == kBelowDetectionRank)) {
    belowDetection = true;
  }

  // 3. A row without SiO2 is no analysis to name.
  if (!(ox.named.SiO2 > 0)) {
    bool majors = hasIron;
    for (int i = kFirstMajorAfterSiO2; i <= kLastMajor; ++i) {
      majors = majors || ox.wt[i] > 0;
    }
    skipped = majors ? SkipKind::kMajorsWithoutSiO2 : SkipKind::kNoMajorOxide;
    return false;
  }

  for (std::uint32_t bits = v.conflicts; bits != 0; bits &= bits - 1) {
    ++counts.conflicts[std::countr_zero(bits)];
  }

  // 4. The flags of the analysis as given, its iron as given.
  a.flags = AnalysisFlags(AnalysisAsGiven(ox, given), v.reportedVolatiles);
  if (belowDetection) a.flags |= kBelowDetection;

  // 5. The iron rule, whose FeO and Fe2O3 stay within 100 wt %.
  a.iron = ApplyIron(ox, given, options.iron);
  if (const std::string above = IronAboveMostWeightPercent(a.iron);
      !above.empty()) {
    error = CellError(row, FirstIronColumn(row), above);
    error.cell.clear();  // the iron is that of the whole analysis
    skipped = SkipKind::kDataError;
    return false;
  }
  if (a.iron.state == IronState::kSplit) a.flags |= kIronSplit;

  // 6. The name and the kept cells.
  OneLineName(Cell(row, nameColumn), a.name);
  a.rockType.assign(rockTypeColumn < 0 ? std::string_view()
                                       : Cell(row, rockTypeColumn));
  a.kept.resize(keptColumns.size());
  for (std::size_t k = 0; k < keptColumns.size(); ++k) {
    a.kept[k].assign(Cell(row, keptColumns[k]));
  }
  traces.Read(row.cells, row.size, decimalComma, cellsRead.data(), a.traces);
  a.line = row.line;
  a.cutShort = row.withoutLineEnd && row.size < columns.size();
  return true;
}

int DelimitedSource::Parser::FirstIronColumn(const Row& row) const {
  // The fields of FeO and Fe2O3 in an analysis.
  constexpr int kFeOField = offsetof(SOxideNames, FeO) / sizeof(double);
  constexpr int kFe2O3Field = offsetof(SOxideNames, Fe2O3) / sizeof(double);
  for (const ValueColumn& m : valueColumns) {
    const bool iron = m.use == ColumnUse::kTotalIronAsFeO ||
                      m.use == ColumnUse::kTotalIronAsFe2O3 ||
                      (m.use == ColumnUse::kField &&
                       (m.field == kFeOField || m.field == kFe2O3Field));
    if (iron && !Cell(row, m.column).empty()) return m.column;
  }
  return 0;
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

DelimitedSource::Parser::Pulled DelimitedSource::Parser::PullRow(
    const Row*& next) {
  if (!ahead.empty()) {
    current = std::move(ahead.front());
    ahead.pop_front();
    next = &current.View();
    return Pulled::kRow;
  }
  if (faultAhead) {
    faultAhead = false;
    return Pulled::kFault;
  }
  return PullFromFile(next);
}

DelimitedSource::Parser::Pulled DelimitedSource::Parser::PullFromFile(
    const Row*& next) {
  for (;;) {
    if (dataEnded) return Pulled::kEnd;
    // After a faulty row the rows go on where they can, or end.
    if (csv->FaultMet() != CsvRows::Fault::kNone) {
      if (!csv->CanResume()) {
        dataEnded = true;
        return Pulled::kEnd;
      }
      csv->Resume();
    }
    next = NextRow();
    if (next == nullptr && csv->FaultMet() != CsvRows::Fault::kNone) {
      return Pulled::kFault;
    }
    if (next == nullptr || input->ReadFailed()) {
      dataEnded = true;
      return Pulled::kEnd;
    }
    // A footer ends the data; rows of empty cells are no rows.
    if (IsFooterCell(Trim(next->cells[0]))) {
      counts.footerLine = next->line;
      dataEnded = true;
      return Pulled::kEnd;
    }
    bool empty = true;
    for (std::size_t i = 0; i < next->size && empty; ++i) {
      empty = Trim(next->cells[i]).empty();
    }
    if (!empty) return Pulled::kRow;
  }
}

void DelimitedSource::Parser::ReadAllAhead() {
  aheadRead = true;
  const Row* next = nullptr;
  Pulled pulled;
  // A fault stops the reading ahead where it is met: the rows before it
  // are gathered and named, then it is reported.
  while ((pulled = PullFromFile(next)) == Pulled::kRow) {
    ahead.emplace_back(*next);
  }
  faultAhead = pulled == Pulled::kFault;
  GatherSampleRows(ahead, nameColumn);
}

const Row& DelimitedSource::Parser::MergeSample(const Row& row) {
  if (!merge.Start(row)) return row;
  for (;;) {
    const Row* next = nullptr;
    const Pulled pulled = PullRow(next);
    if (pulled == Pulled::kFault) {
      faultAhead = true;
      break;
    }
    if (pulled == Pulled::kEnd) break;
    if (!merge.Takes(*next) || IsSummaryRowName(Cell(*next, nameColumn))) {
      ahead.emplace_front(*next);
      break;
    }
    merge.Add(*next, counts.conflicts);
    ++counts.rows;
  }
  if (merge.Rows() == 1) return row;
  ++counts.mergedSamples;
  counts.mergedRows += merge.Rows();
  return merge.View();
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
  if (p.options.mergeRows == MergeRows::kAny && p.layout.methodColumn >= 0 &&
      !p.aheadRead) {
    p.ReadAllAhead();
  }
  const Row* row = nullptr;
  switch (p.PullRow(row)) {
    case Parser::Pulled::kEnd:
      return RowStatus::kEnd;
    case Parser::Pulled::kFault:
      error = p.RowFault();
      skipped = SkipKind::kDataError;
      ++p.counts.rows;
      ++p.counts.dataErrors;
      return RowStatus::kSkipped;
    case Parser::Pulled::kRow:
      break;
  }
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
  // Rows read on for the merge take the place of the one pulled: it is
  // held first.
  if (p.layout.methodColumn >= 0) {
    p.sampleFirst.Hold(*row);
    row = &p.MergeSample(p.sampleFirst.View());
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

const std::vector<ColumnInfo>& DelimitedSource::Columns() const {
  for (const Parser::ValueColumn& v : parser_->valueColumns) {
    parser_->columns[v.column].counts = v.counts;
  }
  return parser_->columns;
}

int DelimitedSource::NameColumn() const { return parser_->nameColumn; }

int DelimitedSource::RockTypeColumn() const { return parser_->rockTypeColumn; }

int DelimitedSource::MethodColumn() const { return parser_->methodColumn; }

BelowDetection DelimitedSource::BelowDetectionPolicy() const {
  return parser_->options.belowDetection;
}

long DelimitedSource::HeaderLine() const { return parser_->headerLine; }

const TraceColumns& DelimitedSource::Traces() const { return parser_->traces; }

char DelimitedSource::Delimiter() const { return parser_->delimiter; }

const ImportCounts& DelimitedSource::Counts() const { return parser_->counts; }

bool DelimitedSource::ReadFailed() const {
  return parser_->input != nullptr && parser_->input->ReadFailed();
}

}  // namespace peloran_import
