// The menu's reader of the program's own tab-delimited files, with the care
// that every face but the menu takes: an input in UTF-16 read as its UTF-8
// twin, a value above 100 wt % refused, a spreadsheet's summary rows, names
// without values and lines of zeros passed over and counted, a carriage
// return without its line feed refused to the line feed, lines bounded at
// 1 MiB, a header without SiO2 refused, and every line counted by what it
// held.  Each analysis read has its iron resolved by the iron options and
// its quality flags found.  The cells are read by the menu's own reader
// (ReadTabDelimitedRow and its helpers), so that every analysis read is the
// very analysis the menu reads.
#ifndef PELORAN_ENGINE_IMPORT_OWN_FORMAT_READER_H_
#define PELORAN_ENGINE_IMPORT_OWN_FORMAT_READER_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/import/delimited.h"
#include "engine/import/encoding.h"
#include "engine/import/iron.h"
#include "engine/peloran.h"

namespace peloran_import {

// What the lines of a file held, line by line, as a reader met them.
// Counts of parts of one file, read apart, add up to those of the whole
// (Add).
struct LineCounts {
  long linesRead = 0;        // lines of data, the header not counted
  long nameOnlyLines = 0;    // skipped: a name and no value
  long emptyLines = 0;       // skipped: nothing on them
  long zeroLines = 0;        // skipped: no value above zero
  long unreadLastLines = 0;  // skipped: an unended last line below 0.1 %
  long refusedLines = 0;     // data errors passed over
  long summaryRows = 0;      // skipped: a spreadsheet's Total, Mean, ... row
  // The cells that data lines hold beyond the value columns and beyond the
  // columns that the header names, which the reader passes over unread; the
  // lines that hold them, and the first of those lines.
  long unreadCells = 0;
  long unreadCellLines = 0;
  long firstUnreadCellLine = 0;
  // The labels of the summary rows skipped, each once, in file order.
  std::vector<std::string> summaryLabels;
  // What the importer counted in a part of a delimited file read apart,
  // for the importer of the whole file.
  PartCounts imported;

  long SkippedLines() const { return emptyLines + zeroLines + unreadLastLines; }
  // Counts a spreadsheet's summary row named name, its label once.
  void CountSummaryRow(const std::string& name);
  // The same for a summary row whose label is known.
  void CountSummaryLabel(std::string_view label);
  // Adds the counts of part, another part of the same file.
  void Add(const LineCounts& part);

 private:
  // Keeps label among the summary labels, once.
  void KeepSummaryLabel(std::string_view label);
};

// Puts the first text.size() characters of text that a name buffer of the
// engine holds (a file name, a specimen name) into buffer.
template <std::size_t N>
void CopyName(char (&buffer)[N], const std::string& text) {
  const std::size_t kept = std::min(text.size(), N - 1);
  text.copy(buffer, kept);
  buffer[kept] = '\0';
}

// The columns of the file as its header names them.
struct HeaderColumn {
  int column;        // 1-based column of the file
  std::string text;  // the header cell
  int field;         // index in oNames, -1 when the column is ignored
};

// Thrown where the menu's reader would end the program (Abort).
struct ReadingStopped {};

// Why a line that held a name gave no analysis.
enum class PassedOver {
  kNone,
  kSummaryRow,        // a spreadsheet's Total, Mean, ... row
  kNameWithoutValue,  // a name, and no value cell that is not empty
  kNoValueAboveZero,  // a name, and values that are all zero
};

class OwnFormatReader;

// The lines that one call of the reader passes: where the call started,
// and how many lines, empty ones among them, it has passed since.  The
// menu's reader passes lines without a name and without a value above zero
// in silence; these are counted here.
class LineCounter {
 public:
  // A line that ended at its first cell was met (an empty line), or the end
  // of the file where a line would start.
  void EmptyLineMet() { ++emptyLinesSeen_; }
  void EndWithoutLineMet() { endWithoutLine_ = true; }

  // Marks the start of one call of the reader.
  void StartCall(const OwnFormatReader& reader);
  // Counts the lines of the call just ended into counts; gaveAnalysis when
  // its last line holds one.
  void CountCall(const OwnFormatReader& reader, bool gaveAnalysis,
                 LineCounts& counts) const;
  // Counts the lines passed over before the line of a data error, and the
  // bad line itself.
  void CountAtDataError(const OwnFormatReader& reader,
                        LineCounts& counts) const;

 private:
  // The lines passed since the start of the call.
  long LinesSinceStart(const OwnFormatReader& reader) const;

  long emptyLinesSeen_ = 0;  // lines ended at their first cell
  long rowAtCallStart_ = 0;  // -1: the header was still to be read
  long emptyAtCallStart_ = 0;
  bool endWithoutLine_ = false;  // the file ended where a line would start
};

// Takes the reports of a reader, as a log reader takes a reporter: its
// data errors and warnings, and its header once read.  A reader without
// one reports nothing.
class ReadReporter {
 public:
  virtual ~ReadReporter() = default;
  // An error or a warning at where ("file:line" or "file:line:column").
  virtual void Report(bool error, const std::string& where,
                      const std::string& text) = 0;
  // Called once the header of reader is read, before it is judged.
  virtual void HeaderRead(const OwnFormatReader& /*reader*/) {}
};

// The reader.  A face hands it a ReadReporter for its reports and reads on
// as the menu's batch loop reads (Init, ReadTabDelimitedRow, EndOfFile), or
// through an OwnFormatSource.  Abort throws ReadingStopped.
class OwnFormatReader : public PELORAN {
 public:
  explicit OwnFormatReader(const IronOptions& iron) : iron_(iron) {}

  // The reports go to reporter, which must outlive the reading; null: none.
  void SetReporter(ReadReporter* reporter) { reporter_ = reporter; }

  // Opens the file named name ("-": standard input) for reading, read in
  // blocks, or a UTF-16 file as its UTF-8 twin.  False, with the reason
  // ("cannot be read: ..."), when it cannot be read.
  bool OpenInput(const std::string& name, std::string& error);
  // Opens the file at path, taken as it is (never standard input), named
  // displayName in every report: a label that need not be a file's name.
  bool OpenInput(const std::string& path, const std::string& displayName,
                 std::string& error);
  // After an OpenInput that failed: the system's reason (errno) when the
  // file could not be opened, 0 when it opened and a read failed.
  int OpenErrorCode() const { return openErrorCode_; }
  // Reads text (the whole file, in memory; UTF-16 decoded here) as the
  // input named displayName.
  void ReadText(std::string text, const std::string& displayName);
  // Reads the lines of one part of a file, in memory, that begins at row
  // firstRow (0-based) after a header that whole has read: its column map.
  void ReadPart(std::string_view part, long firstRow,
                const OwnFormatReader& whole);

  // With true, the reader passes over the lines that hold a name but no
  // analysis and reads on, as the batch loop wants it; otherwise it stops
  // at each, with LinePassedOver telling which it is.
  void PassOverInside(bool inside) { passOverInside_ = inside; }
  PassedOver LinePassedOver() const { return passedOver_; }

  // What the lines held, counted into counts, which must outlive the
  // reader's reading.
  void CountInto(LineCounts& counts) { counts_ = &counts; }

  // After a ReadingStopped: why the reading stopped.
  enum class Stop { kNone, kDataError, kWriteError, kEngineError, kUsageError };
  Stop StopReason() const { return stop_; }
  // The data error that stopped it, and whether its line can be passed over.
  const DataError& LastDataError() const { return lastDataError_; }
  bool DataErrorRecoverable() const { return dataErrorRecoverable_; }
  // Counts the lines before the bad line and the bad line itself, after a
  // data error stopped a call of the reader.
  void CountLinesAtDataError();
  // Passes over the rest of the line on which a data error stopped the
  // reader, counted as refused, so that reading goes on at the next line;
  // false, reported, when the line has no end within the bound of a line.
  bool PassOverBadLine();

  // The line (1-based) of the analysis just read, its iron and flags.
  long AnalysisLine() const { return analysisLine_; }
  const IronResult& CurrentIron() const { return currentIron_; }
  unsigned CurrentFlags() const { return currentFlags_; }

  const std::string& DisplayName() const { return displayName_; }
  const IronOptions& Iron() const { return iron_; }
  const std::vector<HeaderColumn>& Header() const { return header_; }
  bool HasHeader() const { return hasHeader_; }
  TextEncoding Encoding() const { return encoding_; }
  // True when the analysis just read is that of the file's last line,
  // without line end and with fewer cells than the header.
  bool LineCutShort() const { return lineCutShort_; }
  long InputSize() const { return inputSize_; }
  bool InputEmpty() const { return inputEmpty_; }
  // "file:line" of the analysis just read, for a report.
  std::string AnalysisPlace() const;

  // The menu's reader, with the care above.
  void ReadTabDelimitedRow() override;
  bool EndOfFile() override;
  void ReadHeader(AnalysisFile& input) override;
  void GetTabDelimitedStr(AnalysisFile& input, char* inStr,
                          int maxLen) override;
  void GetDouble(AnalysisFile& input, double& f) override;
  int IsValidOxide(const char* inStr) override;
  void AbortDataError(const char* inStr, DataErrorKind kind) override;
  void Abort() override;

 protected:
  // A report of the reading, to the reporter: an error or a warning at
  // where ("file:line" or "file:line:column").
  void Report(bool error, const std::string& where, const std::string& text) {
    if (reporter_ != nullptr) reporter_->Report(error, where, text);
  }

  // Reports what description says of the cell at the reader's place, and
  // stops the reading there; a line of data can be passed over when
  // lineCanBePassedOver.  cell, with a description without it ("is above
  // 100 wt %"), is the cell as written; empty when description quotes it.
  void StopAtDataError(const std::string& description, bool lineCanBePassedOver,
                       const std::string& cell = "");
  // Keeps and reports the data error of StopAtDataError, without stopping.
  void RecordDataError(const std::string& description, bool lineCanBePassedOver,
                       const std::string& cell);
  // Stops the reading for why, which the caller has reported.
  void StopReading(Stop why);

  std::string displayName_;
  std::vector<HeaderColumn> header_;
  bool hasHeader_ = false;
  Stop stop_ = Stop::kNone;
  long analysisLine_ = 0;

 private:
  // Counts cell, just read past the value columns, when it is a cell of
  // data beyond the header's columns, which the reader passes over unread.
  void CountUnreadCell(const char* cell);
  // Warns of the line just read when it is the last, without line end,
  // and holds fewer cells than the header: a file cut short or still
  // being written, whose last analysis may lack its last values.
  void WarnOfLineCutShort();
  // Stops at a data error of the line just read whole (its iron), as at
  // one met in its cells.
  void RefuseReadLine(const std::string& description);
  // Reads the input into memory when it is UTF-16 or UTF-32 and has the
  // reader read its UTF-8 twin instead; false when it cannot be read.
  bool ReadWideTextAsUtf8(std::string& error);
  // The state that the engine's OpenInputFile sets, for a name of any
  // length: the engine keeps the name only for its own reports.
  void MarkInputOpen();
  // True when the line just read, which holds a name, is passed over: a
  // spreadsheet's summary row, a name without a value, or values all zero.
  bool PassOverLine();
  // Applies the iron options to the analysis just read, and finds its
  // flags.
  void ResolveIron();
  // Reads a value cell that is not plain, or not wholly at hand, through
  // GetTabDelimitedStr, as GetDouble would in place.
  [[gnu::noinline]] void GetCopiedValueCell(AnalysisFile& input, double& f);
  // Stops at a value cell above kMostWeightPercent; cell is its text.
  [[gnu::noinline]] void RefuseValueAboveMost(std::string_view cell);
  // Reads one cell as the menu's reader reads it, but that the rest of a
  // name or header cell too long for its buffer is passed over here, within
  // the bound of a line, and that a carriage return without a line feed
  // ends the line: the byte after it is left to the next line.
  void ReadCell(AnalysisFile& input, char* inStr, int maxLen);
  // Adds bytes to the length of the line being read; a data error once the
  // line is longer than the bound.
  void CountLineBytes(std::size_t bytes);
  // Refuses a header without SiO2 column: no rock can be named.
  void RefuseHeaderWithoutSiO2();
  LineCounts& Counts();

  IronOptions iron_;
  ReadReporter* reporter_ = nullptr;
  LineCounts ownCounts_;
  LineCounts* counts_ = nullptr;
  LineCounter lineCounter_;
  bool passOverInside_ = true;
  PassedOver passedOver_ = PassedOver::kNone;
  DataError lastDataError_;
  bool dataErrorRecoverable_ = false;
  IronResult currentIron_;
  unsigned currentFlags_ = 0;
  long inputSize_ = -1;
  int openErrorCode_ = 0;
  // The encoding of the input, and the UTF-8 twin of a UTF-16 input, which
  // the reader reads.
  TextEncoding encoding_ = TextEncoding::kBytes;
  bool lineCutShort_ = false;
  long lastUnreadCellLine_ = 0;  // the line of the last unread cell counted
  std::string text_;
  bool inputEmpty_ = false;  // the input holds no byte at all
  // The line being read: its bytes so far, and what its cells showed.
  std::size_t lineBytes_ = 0;
  bool lineNamed_ = false;         // its name cell is not empty
  bool lineIsSummaryRow_ = false;  // its name is a summary row's label
  bool lineHasValueCell_ = false;  // a value cell read is not empty
  // The text of the value cell being read, when the reader took it cell by
  // cell rather than in place.
  bool readingValueCell_ = false;
  bool valueCellCopied_ = false;
  std::string valueCell_;
};

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_OWN_FORMAT_READER_H_
