// Output tables: the amended specimen name and the three kinds of table
// (single half-page, horizontal, vertical), each composed in a TableText.

#include <cstring>
#include <iostream>

#include "engine/number_format.h"
#include "engine/peloran.h"
#include "engine/reports.h"
#include "engine/table_text.h"

namespace {

// ---------------------------------------------------------------------------
// Single half-page table.

// Appends one label-and-value cell, or spaces of its full width when the
// cell is not shown, so that the columns of every row stay aligned.
void AppendCell(TableText& text, int initSpaces, const char* label, int widStr,
                double value, int widVal, bool printIt) {
  if (!printIt) {
    text.AppendSpaces(initSpaces + widStr + widVal);
    return;
  }
  text.AppendSpaces(initSpaces);
  text.AppendLeft(label, widStr);
  text.AppendFixed2Right(value, widVal);
}

// How the 29 oxides and 46 norm values share the five cells of a row.
constexpr int kTableRows = 16;
constexpr int col1 = 15;  // oxides in the first cell
constexpr int col3 = 16;  // norm values in the third cell
constexpr int col4 = 32;  // first norm value after those of the fourth cell
// Cells B and E are blank on this row, which sets TAlk and SiUnd apart
// from the totals above them.
constexpr int kPauseRow = 13;

// One cell of the table: its spaces, label and value widths, and the value
// it shows, field index of the oxides or of the norm.
struct SingleTableCell {
  int initSpaces;
  const char* label;
  int widStr;
  bool isOxide;
  int index;
  int widVal;
  bool shown;
};

// Calls cell for the five cells of each row of the table and rowEnd after
// each row, in order.
template <typename Cell, typename RowEnd>
void ForEachSingleTableCell(Cell cell, RowEnd rowEnd) {
  int k = col1;  // oxide in cell B
  int m = col4;  // norm value in cell E
  for (int r = 0; r < kTableRows; ++r) {
    const bool pause = r == kPauseRow;
    const bool showA = r < col1;
    const bool showB = k < numOxides && !pause;
    const bool showE = m < numNormValues && !pause;
    cell({0, showA ? oNames[r].name : "", 6, true, r, 6, showA});
    cell({2, showB ? oNames[k].name : "", 6, true, k, 6, showB});
    cell({6, nNames[r].name, 4, false, r, 6, r < col3});
    cell({2, nNames[col3 + r].name, 4, false, col3 + r, 6, col3 + r < col4});
    cell({2, showE ? nNames[m].name : "", 7, false, m, 6, showE});
    rowEnd();
    if (!pause) {
      ++k;
      ++m;
    }
  }
}

double ValueOf(const SingleTableCell& cell, const SOxidepc& ox,
               const SNormpc& nm) {
  return cell.isOxide ? ox.wt[cell.index] : nm.wt[cell.index];
}

// Appends the rows of the table cell by cell.
void AppendSingleTableCells(TableText& text, const SOxidepc& ox,
                            const SNormpc& nm) {
  ForEachSingleTableCell(
      [&](const SingleTableCell& c) {
        AppendCell(text, c.initSpaces, c.label, c.widStr,
                   c.shown ? ValueOf(c, ox, nm) : 0.0, c.widVal, c.shown);
      },
      [&] { text.Append('\n'); });
}

// The rows of the table with every value left blank, and where each value
// goes: the text of every analysis whose numbers fit their widths, as they
// nearly all do, but for the numbers.
struct SingleTableTemplate {
  static constexpr std::size_t kMaxChars = 2048;
  struct Slot {
    std::size_t end;  // one past the value's last character
    SingleTableCell cell;
  };

  SingleTableTemplate() {
    ForEachSingleTableCell(
        [this](const SingleTableCell& c) {
          AppendSpaces(c.initSpaces);
          if (c.shown) {
            const std::size_t label = std::strlen(c.label);
            std::memcpy(text + length, c.label, label);
            length += label;
            AppendSpaces(c.widStr - static_cast<int>(label));
            AppendSpaces(c.widVal);
            slots[numSlots++] = {length, c};
          } else {
            AppendSpaces(c.widStr + c.widVal);
          }
        },
        [this] { text[length++] = '\n'; });
  }
  void AppendSpaces(int count) {
    for (; count > 0; --count) text[length++] = ' ';
  }

  char text[kMaxChars];
  std::size_t length = 0;
  Slot slots[numOxides + numNormValues];
  int numSlots = 0;
};
static_assert(SingleTableTemplate::kMaxChars < kTableTextChars);

// Appends the rows of the table from the template; false, with nothing
// appended, when a number does not fit its width.
bool AppendSingleTableFromTemplate(TableText& text, const SOxidepc& ox,
                                   const SNormpc& nm) {
  static const SingleTableTemplate layout;
  char* rows = text.AppendRoom(layout.length);
  std::memcpy(rows, layout.text, layout.length);
  for (int s = 0; s < layout.numSlots; ++s) {
    const SingleTableTemplate::Slot& slot = layout.slots[s];
    char number[kMaxFixed2Chars];
    const auto length = static_cast<std::size_t>(
        FormatFixed2(ValueOf(slot.cell, ox, nm), number) - number);
    // Every number has four characters at least ("0.00"); those longer
    // than their width are written whole, cell by cell.
    constexpr std::size_t kShortest = 4;
    if (length < kShortest ||
        length > static_cast<std::size_t>(slot.cell.widVal)) {
      text.DropFrom(rows);
      return false;
    }
    // Right-aligned, by two stores of four characters that overlap.
    char* end = rows + slot.end;
    std::memcpy(end - length, number, kShortest);
    std::memcpy(end - kShortest, number + length - kShortest, kShortest);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Horizontal and vertical tables.

constexpr char kSpecimenColumn[] = "Specimen Name";

}  // namespace

// ---------------------------------------------------------------------------
// Specimen name amendment.

void PELORAN::AmendSpecimenName() {
  if (TASRootName[0] == '\0') return;
  // The names are put together piece by piece, each length counted once:
  // every analysis of a batch passes here.
  char temp[lenSpecName];
  std::size_t length = 0;
  auto add = [&temp, &length](const char* piece) {
    const std::size_t pieceLength = std::strlen(piece);
    std::memcpy(temp + length, piece, pieceLength);
    length += pieceLength;
  };
  add(" = ");
  add(TASRootName);
  if (TASFieldSymbol[0] != '\0') {
    add(" (");
    add(TASFieldSymbol);
    add(")");
  }
  if (TASOptName[0] != '\0') {
    add(" [");
    add(TASOptName);
    add("]");
  }

  const std::size_t nameLength = std::strlen(specimen.name);
  const std::size_t nLeft = (lenSpecName - 1) - nameLength;
  bool truncation = false;
  if (length > nLeft) {
    // The byte 0xC9 marks where the names were cut.
    length = nLeft;
    if (nLeft > 0) temp[nLeft - 1] = static_cast<char>(0xC9);
    truncation = true;
  }
  std::memcpy(specimen.name + nameLength, temp, length);
  specimen.name[nameLength + length] = '\0';
  if (truncation) {
    ReportStream()
        << std::endl
        << std::endl
        << sixAst
        << "Warning - specimem name with appended TAS names truncated:"
        << std::endl
        << specimen.name << std::endl
        << std::endl;
  }
}

// ---------------------------------------------------------------------------
// Single half-page table.

void PELORAN::WriteTable(int nos) {
  if (!validRow) return;
  CheckOutputFile("", nos, "WriteTable");
  ++outputRecWritten[nos];
  WriteTable(TableStream(nos));
}

void PELORAN::WriteTable(std::ostream& fout) {
  if (!validRow) return;
  TableText text(fout);
  text.Append(specimen.name);
  text.Append("\n\n");
  if (!AppendSingleTableFromTemplate(text, oxide, norm)) {
    AppendSingleTableCells(text, oxide, norm);
  }
  text.Append('\n');
  text.Flush();
  if (fout.fail()) {
    UnexpectedWriteError("WriteTable()", specimen.name);
    fout.clear();
  }
}

void PELORAN::PlaceStrAndValue(std::ostream& fout, int initSpaces,
                               const char* inStr, int widStr, double inValue,
                               int widVal, bool printIt) {
  TableText text(fout);
  AppendCell(text, initSpaces, inStr, widStr, inValue, widVal, printIt);
  text.Flush();
}

// ---------------------------------------------------------------------------
// Horizontal table.

void PELORAN::WriteAsHorzTable(int nos) {
  if (!validRow) return;
  CheckOutputFile("", nos, "WriteAsHorzTable");
  if (!outputHeaderWritten[nos]) {
    WriteHeader(TableStream(nos));
    outputHeaderWritten[nos] = true;
  }
  ++outputRecWritten[nos];
  WriteAsHorzTable(TableStream(nos));
}

void PELORAN::WriteAsHorzTable(std::ostream& fout) {
  if (!validRow) return;
  TableText line(fout);
  line.Append(specimen.name);
  line.AppendTabbedValues(oxide.wt, numOxides);
  line.AppendTabbedValues(norm.wt, numNormValues);
  line.Append('\n');
  line.Flush();
  if (fout.fail()) {
    UnexpectedWriteError("WriteAsHorzTable()", specimen.name);
    fout.clear();
  }
}

void PELORAN::WriteHeader(std::ostream& fout) {
  TableText line(fout);
  line.Append(kSpecimenColumn);
  for (const CStr6& label : oNames) {
    line.Append(tabChar);
    line.Append(label.name);
  }
  for (const CStr6& label : nNames) {
    line.Append(tabChar);
    line.Append(label.name);
  }
  line.Append('\n');
  line.Flush();
}

// ---------------------------------------------------------------------------
// Vertical table.

void PELORAN::WriteAsVertTable(int nos, int numCols, bool printAll) {
  if (!validRow) return;
  CheckOutputFile("", nos, "WriteTablulated");
  if (numCols < 1 || numCols > numTableCols) {
    AbortProgramingError(
        "WriteAsVertTable",
        "Maximum number of columns printed must be between 1 and ",
        numTableCols, "");
  }
  if (multiColTableInUse == -1) multiColTableInUse = nos;
  if (multiColTableInUse != nos) {
    AbortProgramingError("WriteAsVertTable",
                         "This routine can only be used once in a task.", "");
  }
  ++outputRecWritten[nos];
  WriteAsVertTable(TableStream(nos), numCols, printAll);
}

void PELORAN::WriteAsVertTable(std::ostream& fout, int numCols, bool printAll) {
  if (!validRow) return;
  SAnalysisData& column = data[columnsStored];
  column.oxide = oxide;
  column.norm = norm;
  column.specimen = specimen;
  ++columnsStored;
  printAllRows = printAll;
  if (columnsStored >= numTableCols || columnsStored >= numCols) {
    WriteVertTable(fout);
  }
}

void PELORAN::WriteVertTable(std::ostream& fout) {
  const int n = columnsStored;
  TableText text(fout);
  for (int c = 0; c < n; ++c) {
    text.Append(tabChar);
    text.AppendNumber(tableSeq++);
  }
  text.Append("\n\n");
  for (int i = 0; i < numOxides; ++i) {
    if (!printAllRows && !RowHasValues(i, true)) continue;
    double row[numTableCols];
    for (int c = 0; c < n; ++c) row[c] = data[c].oxide.wt[i];
    text.Append(oNames[i].name);
    text.AppendTabbedValues(row, n);
    text.Append('\n');
  }
  text.Append("\nCIPW Norm\n");
  for (int i = 0; i < numNormValues; ++i) {
    if (!printAllRows && !RowHasValues(i, false)) continue;
    double row[numTableCols];
    for (int c = 0; c < n; ++c) row[c] = data[c].norm.wt[i];
    text.Append(nNames[i].name);
    text.AppendTabbedValues(row, n);
    text.Append('\n');
  }
  text.Append("\nSpecimen Names\n");
  tableSeq -= n;
  for (int c = 0; c < n; ++c) {
    text.AppendNumber(tableSeq++);
    text.Append(") ");
    text.Append(data[c].specimen.name);
    text.Append('\n');
  }
  text.Append("\n\n");
  columnsStored = 0;
  text.Flush();
  if (fout.fail()) {
    // An empty block has no first analysis to name.
    UnexpectedWriteError("WriteAsVertTable()",
                         n > 0 ? data[0].specimen.name : "");
    fout.clear();
  }
}

bool PELORAN::RowHasValues(int i, bool isOxide) {
  for (int c = 0; c < columnsStored; ++c) {
    const double value = isOxide ? data[c].oxide.wt[i] : data[c].norm.wt[i];
    if (value != 0.0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Table dispatch.

void PELORAN::WriteTables() {
  for (int nos = 1; nos <= numOutputFiles; ++nos) {
    switch (outputTableType[nos - 1]) {
      case 'H':
        WriteAsHorzTable(nos);
        break;
      case 'S':
        WriteTable(nos);
        break;
      case 'V':
        WriteAsVertTable(nos, numTableCols, false);
        break;
      default:
        break;
    }
  }
}
