// Output tables: the shared two-decimal number format, the numbered output
// files and the dialogue that chooses them, the amended specimen name, and
// the three kinds of table (single half-page, horizontal, vertical).
//
// Every table composes the text of one analysis (or one vertical block) in a
// local buffer and hands it to its stream in a few writes, so that a batch
// of a million analyses is not slowed by a million small stream insertions,
// and no stream's formatting state is ever changed.  The output files are
// written to the disk in large blocks.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "engine/peloran.h"

namespace {

// ---------------------------------------------------------------------------
// Number format.

// Layout of an IEEE 754 double.
constexpr int kMantissaBits = 52;
constexpr int kExponentMask = 0x7FF;
constexpr int kExponentBias = 1075;  // bias 1023 plus the 52 fraction bits
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kMantissaBits;

// A value m * 2^e with e up to this is below 2^64 and prints as a 64-bit
// integer; larger values go to the library's exact fixed formatter.
constexpr int kMaxIntegerExponent = 11;

// The fraction of a value with a shift of more than this is below 2^-10
// and rounds to zero; a 64-bit word takes shifts up to 63.
constexpr int kMaxFractionShift = 63;

// "00", "01" ... "99".
constexpr struct DigitPairs {
  constexpr DigitPairs() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
  char text[200] = {};
} kDigitPairs;

// The units below 100 with their point, "0." to "99.", in four
// characters (the fourth spare), and the length of each.
constexpr std::uint64_t kShortUnits = 100;
struct ShortUnitsText {
  char text[4];
  int length;
};
constexpr struct ShortUnitsTexts {
  constexpr ShortUnitsTexts() {
    for (int units = 0; units < static_cast<int>(kShortUnits); ++units) {
      ShortUnitsText& t = of[units];
      t.length = 0;
      if (units >= 10) t.text[t.length++] = static_cast<char>('0' + units / 10);
      t.text[t.length++] = static_cast<char>('0' + units % 10);
      t.text[t.length++] = '.';
    }
  }
  ShortUnitsText of[kShortUnits] = {};
} kShortUnitsTexts;

// The smaller of a and b by bit arithmetic: a compiler may branch for
// std::min, and zero values, whose shift is the largest, would send the
// branch the wrong way every other time.
int SmallerOf(int a, int b) { return b ^ ((a ^ b) & -static_cast<int>(a < b)); }

// Writes units of any size, a point and two decimals.  Kept out of line,
// like FormatLargeValue, so that FormatFixed2 needs no registers saved for
// the common case.
[[gnu::noinline]] char* WriteUnitsAndCents(std::uint64_t units, unsigned cents,
                                           char* out) {
  out = std::to_chars(out, out + kMaxFixed2Chars, units).ptr;
  *out++ = '.';
  std::memcpy(out, kDigitPairs.text + 2 * cents, 2);
  return out + 2;
}

// Values of 2^52 and more, and those that are not finite.
[[gnu::noinline]] char* FormatLargeValue(double value, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int exponent =
      (static_cast<int>(bits >> kMantissaBits) & kExponentMask) - kExponentBias;
  if (exponent > kMaxIntegerExponent) {
    // The library's formatter is exact, and knows infinity and NaN.
    return std::to_chars(out, out + kMaxFixed2Chars, value,
                         std::chars_format::fixed, 2)
        .ptr;
  }
  if (value < 0) *out++ = '-';
  const std::uint64_t mantissa = (bits & (kHiddenBit - 1)) | kHiddenBit;
  return WriteUnitsAndCents(mantissa << exponent, 0, out);
}

// ---------------------------------------------------------------------------
// Output blocks.
//
// A batch writes gigabytes of tables, and the stream's own buffer of 8 KB
// would make a system call of every 8 KB; each output stream is given a
// block of the size that cat copies in instead.  The block is kept in the
// stream's own storage (pword) and freed when the stream is destroyed,
// after its file has been closed and the block written out.

constexpr std::size_t kOutputBlockChars = std::size_t{1} << 17;

// The first this many characters of a newly opened file are handed to the
// disk as soon as they are written, as the stream's own buffer would, so
// that a file that cannot be written (a full disk) is reported by the
// writers early, and not a block later.
constexpr long kFirstHandOverChars = 8192;

// The slots of the stream's storage: its block, and how many characters of
// its file's first hand-over are still to come.
int BlockSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}
int FirstHandOverSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

void ReleaseBlock(std::ios_base::event event, std::ios_base& stream, int slot) {
  if (event != std::ios_base::erase_event) return;
  delete[] static_cast<char*>(stream.pword(slot));
  stream.pword(slot) = nullptr;
}

// Gives the stream its block; only a stream without an open file takes it.
void GiveBlock(std::ofstream& file) {
  void*& block = file.pword(BlockSlot());
  if (block == nullptr) {
    block = new char[kOutputBlockChars];
    file.register_callback(ReleaseBlock, BlockSlot());
  }
  file.rdbuf()->pubsetbuf(static_cast<char*>(block), kOutputBlockChars);
}

// ---------------------------------------------------------------------------
// Table text.

// Room for the text of one ordinary analysis or vertical block; more is
// handed on to the stream in parts.
constexpr std::size_t kTableTextChars = 16384;
// Every single piece of text is below this: a number, a specimen name, or
// the spaces of a blank cell.
constexpr std::size_t kMaxPieceChars = lenSpecName + kMaxFixed2Chars;
// The library's file streams write a text of this many characters or more
// straight to the file, past their buffer.
constexpr std::ptrdiff_t kDirectWriteChars = 1024;

// Collects the text of a table and hands it to the stream in as few writes
// as the stream's buffer allows.
class TableText {
 public:
  explicit TableText(std::ostream& out) : out_(out) {}
  TableText(const TableText&) = delete;
  TableText& operator=(const TableText&) = delete;

  void Append(char c) {
    MakeRoom(1);
    *end_++ = c;
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
  // Most pieces are a few characters long, which a plain loop copies faster
  // than a call into the C library.
  void Append(const char* text, std::size_t length) {
    if (length > kMaxPieceChars) {
      Flush();
      out_.write(text, static_cast<std::streamsize>(length));
      return;
    }
    MakeRoom(length);
    char* out = end_;
    for (std::size_t i = 0; i < length; ++i) out[i] = text[i];
    end_ = out + length;
  }
  void AppendSpaces(int count) {
    for (; count > 0; count -= kMaxPieceChars) {
      const int piece = std::min(count, static_cast<int>(kMaxPieceChars));
      MakeRoom(piece);
      char* out = end_;
      for (int i = 0; i < piece; ++i) out[i] = ' ';
      end_ = out + piece;
    }
  }
  // Appends text left-aligned in a field of width characters; a longer
  // text is written whole.
  void AppendLeft(const char* text, int width) {
    const int length = static_cast<int>(std::strlen(text));
    Append(text, length);
    AppendSpaces(width - length);
  }
  // Makes room for length characters at the end of the text and returns
  // where they go; the caller fills them.
  char* AppendRoom(std::size_t length) {
    MakeRoom(length);
    char* room = end_;
    end_ += length;
    return room;
  }
  // Takes back the text from mark, a place returned by AppendRoom since the
  // last Flush, to the end.
  void DropFrom(char* mark) { end_ = mark; }
  void AppendNumber(int n) {
    MakeRoom(kMaxFixed2Chars);
    end_ = std::to_chars(end_, end_ + kMaxFixed2Chars, n).ptr;
  }
  // Appends a tab and a value for each of the count values.  The end of the
  // text is kept in a local pointer along the row: kept in the object, it
  // would be stored and loaded again around every number, and each number
  // would wait for the one before it.
  void AppendTabbedValues(const double* values, int count) {
    char* out = end_;
    for (int i = 0; i < count; ++i) {
      if (out + 1 + kMaxFixed2Chars > buffer_ + sizeof buffer_) {
        end_ = out;
        Flush();
        out = end_;
      }
      *out++ = tabChar;
      out = FormatFixed2(values[i], out);
    }
    end_ = out;
  }
  // Appends value right-aligned in a field of width characters; a longer
  // number is written whole.
  void AppendFixed2Right(double value, int width) {
    char number[kMaxFixed2Chars];
    const int length = static_cast<int>(FormatFixed2(value, number) - number);
    AppendSpaces(width - length);
    Append(number, length);
  }
  // Hands the collected text to the stream, in pieces that go through the
  // stream's buffer: a longer piece would go straight to the file, and every
  // single half-page table and vertical block would cost a system call.
  void Flush() {
    constexpr std::ptrdiff_t kPieceChars = kDirectWriteChars - 1;
    for (const char* piece = buffer_; piece < end_; piece += kPieceChars) {
      out_.write(piece, std::min(end_ - piece, kPieceChars));
    }
    long& firstHandOver = out_.iword(FirstHandOverSlot());
    if (firstHandOver > 0) {
      firstHandOver -= end_ - buffer_;
      if (firstHandOver <= 0) {
        firstHandOver = 0;
        out_.flush();
      }
    }
    end_ = buffer_;
  }

 private:
  void MakeRoom(std::size_t length) {
    if (end_ + length > buffer_ + sizeof buffer_) Flush();
  }

  std::ostream& out_;
  char buffer_[kTableTextChars];
  char* end_ = buffer_;
};
static_assert(kMaxPieceChars * 2 < kTableTextChars);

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

// ---------------------------------------------------------------------------
// Output files.

// Longest file name a slot can hold.
constexpr int kMaxFileNameChars = lenFileName - 1;
// A proposal adds "_" and the table letter to the input file's name.
constexpr int kProposalBuffer = lenFileName + 2;
constexpr int kMaxTableTypes = 3;

bool FitsFileName(const char* fName) {
  return std::strlen(fName) <= static_cast<std::size_t>(kMaxFileNameChars);
}

// True when both names lead to one existing file: another spelling of a
// path, a symbolic or hard link, or another letter case on a disk that
// ignores it.
bool SameFileOnDisk(const char* fName, const char* other) {
  std::error_code ignored;
  return std::filesystem::equivalent(fName, other, ignored);
}

bool NamesOneFile(const char* fName, const char* other) {
  if (other[0] == '\0') return false;
  return std::strcmp(fName, other) == 0 || SameFileOnDisk(fName, other);
}

void ToUpperAscii(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') {
      *text = static_cast<char>(*text - 'a' + 'A');
    }
  }
}

// The warning for the first rule that the typed table types break, or
// nullptr when they are acceptable.
const char* TableTypesFault(const char* types) {
  static constexpr struct {
    char letter;
    const char* warning;
  } kLetters[] = {{'S', "the character S may only occur once."},
                  {'V', "the character V may only occur once."},
                  {'H', "the character H may only occur once."}};
  for (const auto& l : kLetters) {
    if (std::strchr(types, l.letter) != std::strrchr(types, l.letter)) {
      return l.warning;
    }
  }
  if (types[std::strspn(types, "SVH")] != '\0') {
    return "Only the characters S V and H may be entered.";
  }
  return nullptr;
}

// The call as the reports of CheckOutputFile show it: the routine, then the
// file name in double quotes when there is one, and the file number.
std::string CallText(const char* routineName, const char* fName, int nos) {
  std::string call = routineName;
  call += '(';
  if (fName[0] != '\0') {
    call += '"';
    call += fName;
    call += "\", ";
  }
  call += std::to_string(nos);
  call += ')';
  return call;
}

void PrintTableTypesPrompt(const char* taskName) {
  std::cout << std::endl
            << "Enter up to 3 characters for types of tables to be written"
            << std::endl
            << "   S for a single half-page table" << std::endl
            << "   V for a table with analyses in vertical columns" << std::endl
            << "   H for a table with analyses in horizontal rows" << std::endl
            << " \tor RETURN to exit task";
  if (taskName[0] != '\0') std::cout << ' ' << taskName;
  std::cout << ":  " << std::flush;
}

// Offers the proposed name until an acceptable one is confirmed or typed
// into fName; the answer is read into textInput.  False when the console
// has ended and the proposal cannot be taken, so that nobody is left to
// type a shorter name.
bool AskForFileName(const char* proposal, char* textInput, char* fName) {
  for (;;) {
    std::cout << "Output file is \"" << proposal
              << "\". RETURN if OK, otherwise type new name:  " << std::flush;
    const bool answered = ReadConsoleLine(textInput, lenTextInput);
    const char* chosen = textInput[0] != '\0' ? textInput : proposal;
    if (FitsFileName(chosen)) {
      std::strcpy(fName, chosen);
      return true;
    }
    Warning(fileNameTooLong, "", "", "");
    if (!answered) return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Number format.

// The values of a table are zero or not, of one digit or two, in no order
// that a processor could foresee, and a wrong guess costs more than the
// writing; so the common case, a value below 100, is written without a
// branch on the value.  The branches left are for what is rare or stands
// in the same fields analysis after analysis: large values, a carry into
// the units, and the sign.
char* FormatFixed2(double value, char* out) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biasedExponent =
      static_cast<int>(bits >> kMantissaBits) & kExponentMask;
  const int exponent = biasedExponent - kExponentBias;
  if (exponent >= 0) return FormatLargeValue(value, out);

  // value = +-mantissa * 2^-shift exactly.  Zero and subnormal values are
  // given the hidden bit and the largest shift all the same: they are far
  // below half a hundredth either way.
  const std::uint64_t mantissa = (bits & (kHiddenBit - 1)) | kHiddenBit;
  const int shift = SmallerOf(-exponent, kMaxFractionShift);
  const std::uint64_t fractionMask = (std::uint64_t{1} << shift) - 1;
  std::uint64_t units = mantissa >> shift;
  // The hundredths of the fraction, rounded half to even on the exact
  // remainder: up when the remainder is above half, or at half with odd
  // cents.  A carry makes the next unit.
  const std::uint64_t scaled = (mantissa & fractionMask) * 100;
  const std::uint64_t remainder = scaled & fractionMask;
  const std::uint64_t half = (fractionMask >> 1) + 1;
  auto cents = static_cast<unsigned>(scaled >> shift);
  cents += remainder + (cents & 1) > half;
  if (cents == 100) {
    ++units;
    cents = 0;
  }

  // A value that rounds to zero is "0.00", never "-0.00".
  if (value < 0 && (units | cents) != 0) *out++ = '-';
  if (units >= kShortUnits) return WriteUnitsAndCents(units, cents, out);
  // The units with their point, then the decimals, which cover the spare
  // character of a one-digit unit.
  const ShortUnitsText& unitsText = kShortUnitsTexts.of[units];
  std::memcpy(out, unitsText.text, sizeof unitsText.text);
  out += unitsText.length;
  std::memcpy(out, kDigitPairs.text + 2 * cents, 2);
  return out + 2;
}

void WriteFixed2(std::ostream& out, double value) {
  char number[kMaxFixed2Chars];
  out.write(number, FormatFixed2(value, number) - number);
}

// ---------------------------------------------------------------------------
// Output files.

bool PELORAN::AskForOutputTables(const char* taskName) {
  int n = 0;
  for (;;) {
    PrintTableTypesPrompt(taskName);
    ReadConsoleLine(textInput, lenTextInput);
    n = static_cast<int>(std::strlen(textInput));
    ToUpperAscii(textInput);
    for (int i = 0; i < numOutputFiles; ++i) {
      outputTableType[i] = i < n ? textInput[i] : ' ';
    }
    const char* fault = nullptr;
    if (n > kMaxTableTypes) {
      fault = "no more than three characters may be entered.";
    } else if (n == 0) {
      return false;
    } else {
      fault = TableTypesFault(textInput);
    }
    if (fault == nullptr) break;
    Warning(fault, "", "", "");
  }

  // Keep the letters: textInput is reused for the file names.
  char types[kMaxTableTypes + 1];
  std::memcpy(types, textInput, n + 1);
  for (int i = 0; i < n; ++i) {
    outputTableType[i] = types[i];
    char proposal[kProposalBuffer];
    CreateAutoFileName(inputFileName.name, proposal, types[i]);
    char fName[lenFileName];
    if (!AskForFileName(proposal, textInput, fName) ||
        !OpenOutputFile(fName, i + 1)) {
      CloseAllOutputFiles();
      return false;
    }
  }
  return true;
}

void PELORAN::CreateAutoFileName(const char* oldName, char* newName,
                                 char tableType) {
  // The suffix goes before the first full stop, wherever that stands.
  const char* stop = std::strchr(oldName, '.');
  const std::size_t stemLength = stop != nullptr
                                     ? static_cast<std::size_t>(stop - oldName)
                                     : std::strlen(oldName);
  std::memcpy(newName, oldName, stemLength);
  newName[stemLength] = '_';
  newName[stemLength + 1] = tableType;
  std::strcpy(newName + stemLength + 2, oldName + stemLength);
}

bool PELORAN::OpenOutputFile(const char* fName, int nos) {
  CheckOutputFile(fName, nos, "OpenOutputFile");
  if (!FitsFileName(fName)) {
    Warning(fileNameTooLong, "", "", "");
    return false;
  }
  std::ofstream& file = outputFile[nos];
  GiveBlock(file);
  file.open(fName, std::ios::out | std::ios::trunc);
  file.iword(FirstHandOverSlot()) = kFirstHandOverChars;
  if (!file.is_open()) {
    Warning("File \"", fName, "\" cannot be opened for output. ",
            "It may already be open.");
    file.clear();
    return false;
  }
  // Any opening starts the vertical table afresh.
  columnsStored = 0;
  tableSeq = 1;
  outputDefined[nos] = true;
  outputHeaderWritten[nos] = false;
  std::strcpy(outputFileName[nos].name, fName);
  return true;
}

void PELORAN::CloseOutputFile(int nos) {
  CheckOutputFile("", nos, "CloseOutputFile");
  std::ofstream& file = outputFile[nos];
  if (outputDefined[nos]) {
    // The stream holds back the end of the table until now: a full disk
    // may only show here, and must not pass for a table written whole.
    file.flush();
    const bool flushed = file.good();
    file.close();
    if (!flushed || file.fail()) {
      UnexpectedWriteError("CloseOutputFile()", outputFileName[nos].name);
    }
  }
  file.clear();
  outputDefined[nos] = false;
  outputHeaderWritten[nos] = false;
  outputRecWritten[nos] = 0;
  outputTableType[nos] = ' ';
  outputFileName[nos].name[0] = '\0';
  multiColTableInUse = -1;
}

void PELORAN::CloseAllOutputFiles() {
  for (int nos = 1; nos <= numOutputFiles; ++nos) CloseOutputFile(nos);
}

void PELORAN::CheckOutputFile(const char* fName, int& nos,
                              const char* routineName) {
  // The text of the call is composed only for a report: every analysis of
  // a batch passes here once per table.
  const int given = nos;
  auto call = [&] { return CallText(routineName, fName, given); };

  if (nos < 1 || nos > numOutputFiles) {
    AbortProgramingError(call().c_str(),
                         "Output file numbers must be in range 1 to ",
                         numOutputFiles, ".");
  }
  --nos;
  if (fName[0] != '\0') {
    if (outputDefined[nos]) {
      AbortProgramingError(call().c_str(), "Output file number ", nos + 1,
                           " has already been opened.");
    } else if (FileInUse(fName)) {
      AbortProgramingError(call().c_str(), "The named file is already in use.",
                           "");
    }
  } else if (!outputDefined[nos] &&
             std::strncmp(routineName, "Close", 5) != 0) {
    AbortProgramingError(call().c_str(), "Output file number ", nos + 1,
                         " is not currently open.");
  }
}

bool PELORAN::FileInUse(const char* fName) {
  if (NamesOneFile(fName, inputFileName.name)) return true;
  for (const SFileName& open : outputFileName) {
    if (NamesOneFile(fName, open.name)) return true;
  }
  return false;
}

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
  WriteTable(outputFile[nos]);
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
    WriteHeader(outputFile[nos]);
    outputHeaderWritten[nos] = true;
  }
  ++outputRecWritten[nos];
  WriteAsHorzTable(outputFile[nos]);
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
  WriteAsVertTable(outputFile[nos], numCols, printAll);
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
