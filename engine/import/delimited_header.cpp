// The header of a delimited file: the delimiter, the meaning of each
// column, the name, rock-type and method columns and the kept columns; and
// the words of the importer's data errors.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/import/delimited_parser.h"
#include "engine/import/first_line.h"
#include "engine/import/methods.h"

namespace peloran_import {
namespace {

// The header labels that a missing SiO2 column names, at most.
constexpr std::size_t kLabelsNamed = 12;

// A label in capitals without its spaces, underscores and dots, as a user
// may misremember them ("ROCKNAME" for "ROCK NAME").
std::string Squeezed(std::string_view label) {
  std::string squeezed;
  for (char c : label) {
    if (c != ' ' && c != '_' && c != '.' && c != '\t') {
      squeezed += UpperAscii(c);
    }
  }
  return squeezed;
}

// The edit distance of a and b, at most limit + 1.
std::size_t EditDistance(const std::string& a, const std::string& b,
                         std::size_t limit) {
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) {
    return limit + 1;
  }
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return std::min(row[b.size()], limit + 1);
}

// The column whose label wanted most likely meant: the same but for
// letter case, spaces, underscores and dots, else one or two characters
// apart (for a label of four or more); -1 for none.
int LikelyColumn(const std::vector<ColumnInfo>& columns,
                 std::string_view wanted) {
  constexpr std::size_t kMostEdits = 2;
  const std::string target = Squeezed(wanted);
  int best = -1;
  std::size_t bestDistance = kMostEdits + 1;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string label = Squeezed(columns[i].label);
    // One slip in a short label, two in a label of eight or more.
    const std::size_t edits = target.size() >= 8 ? kMostEdits : 1;
    const std::size_t distance = label == target ? 0
                                 : target.size() >= 4
                                     ? EditDistance(label, target, edits)
                                     : kMostEdits + 1;
    if (distance <= edits && distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// "64 line ends or 64 KiB": how long a quoted cell may be.
std::string QuotedCellBound() {
  return std::to_string(CsvRows::kMaxQuotedLineEnds) + " line ends or " +
         std::to_string(CsvRows::kMaxQuotedBytes >> 10) + " KiB";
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
  ChosenColumns chosen;
  methodColumn = -1;
  for (std::size_t i = 0; i < header->size; ++i) {
    ColumnInfo column;
    column.label = std::string(header->cells[i]);
    column.meaning = MeaningOfLabel(column.label);
    chosen.Consider(static_cast<int>(i), column.meaning);
    const ColumnUse use = column.meaning.use;
    if (use == ColumnUse::kMethod && methodColumn < 0) {
      methodColumn = static_cast<int>(i);
    }
    if (IsValueColumn(use)) {
      const LabelMeaning& m = column.meaning;
      column.methodRank = MethodRank(m.method);
      // An uncertainty column fills the 1 sigma of its value's slot.
      const int slot = use == ColumnUse::kUncertainty ? m.sigmaSlot : m.field;
      valueColumns.push_back({static_cast<int>(i), use, slot, m.inPpm,
                              m.toWeightPercent, column.methodRank,
                              ValueCounts{}});
    }
    const int field = column.meaning.field;
    if (use == ColumnUse::kField && column.meaning.inPpm &&
        std::find(ppmFields.begin(), ppmFields.end(), field) ==
            ppmFields.end()) {
      ppmFields.push_back(field);
    }
    columns.push_back(std::move(column));
  }
  nameColumn = chosen.name < 0 ? 0 : chosen.name;
  rockTypeColumn = chosen.rockType;
  FindLookalikes();
  FindTraceColumns();
  layout.nameColumn = nameColumn;
  layout.methodColumn =
      options.mergeRows == MergeRows::kNone ? -1 : methodColumn;
  layout.decimalComma = decimalComma;
  layout.fieldOfColumn.assign(columns.size(), -1);
  for (const ValueColumn& v : valueColumns) {
    layout.fieldOfColumn[v.column] = v.use == ColumnUse::kField ? v.field : -2;
  }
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
      const int likely = LikelyColumn(columns, wanted);
      if (likely >= 0) {
        error.message += ": did you mean \"" + columns[likely].label + "\"?";
      }
      error.unusable = true;
      return false;
    }
    keptColumns.push_back(found);
  }
  cellsRead.assign(columns.size(), CellValue{});
  headerFailed = false;
  return true;
}

void DelimitedSource::Parser::FindTraceColumns() {
  std::vector<std::string> labels;
  for (const ColumnInfo& column : columns) labels.push_back(column.label);
  traces.FindIn(labels);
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
      if (csv->ClosingQuoteLine() > 0) {
        // Closed, but longer than the guard against a stray quote lets a
        // cell be: a note too long, or a quote missing at each end.
        error.message = "this quoted cell is too long: it closes on line " +
                        std::to_string(csv->ClosingQuoteLine()) +
                        ", past the " + QuotedCellBound() +
                        " that a cell may hold (is a quote missing?)";
      } else {
        error.message = "the quote that opens this cell is not closed within " +
                        QuotedCellBound() +
                        ": the rows below it would be one cell";
      }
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

}  // namespace peloran_import
