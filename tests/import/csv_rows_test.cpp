// The row splitter: a row split by the masks of its bytes gives the cells
// that the splitting step by step gives, whatever its quotes, line ends and
// the places of its bytes in the words of 64.

#include "engine/import/csv_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peloran_import {
namespace {

// What the splitter gave for one row.
struct SplitRow {
  std::vector<std::string> cells;
  long line = 0;
  bool hasLineEnd = false;
};

// Every row of text, split with delimiter ','.
std::vector<SplitRow> Split(const std::string& text) {
  AnalysisFile input;
  input.ReadFrom(text);
  CsvRows rows(input, ',');
  std::vector<SplitRow> split;
  while (rows.Next()) {
    SplitRow row;
    for (const std::string_view cell : rows.Cells()) {
      row.cells.emplace_back(cell);
    }
    row.line = rows.Line();
    row.hasLineEnd = rows.RowHasLineEnd();
    split.push_back(row);
  }
  EXPECT_EQ(rows.FaultMet(), CsvRows::Fault::kNone);
  return split;
}

// Rows of every shape of quoting, each also with a last cell that makes it
// too long to be split by masks, so that the steps split it: the cells
// before that one are the same, on the same lines.
TEST(CsvRows, MasksAndStepsGiveTheSameCells) {
  const std::vector<std::string> shapes = {
      "\"64.0866\",\"\",\"0.1\"",  // a database export's row
      "\"a,b\",c,\"\"",            // a delimiter inside quotes
      "\"say \"\"hi\"\"\",d",      // doubled quotes
      "\"ab\"cd,e",                // bytes after the closing quote
      "ab\"c,d",                   // a quote inside a cell
      "abc\",d",                   // a quote ending a cell
      "ab\"c,e\",d",               // quotes inside a cell around a delimiter
      "\"\"\"\",y",                // a cell of one quote
      "\"multi\nline\",z",         // a line end inside quotes
      "\"crlf\r\nline\",z",        // CR LF inside quotes
      ",,",                        // empty cells
      "x",                         // one cell
      "",                          // an empty line
      "\"open, never closed on this line,q\nr\",s",
  };
  std::string plain;
  std::string stepped;
  const std::string tooLong(3000, 'L');
  for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
    for (const std::string& shape : shapes) {
      // Each shape at every place of the words of 64 bytes.
      for (std::size_t lead = 0; lead <= 130; lead += 13) {
        const std::string row = std::string(lead, 'p') + "," + shape;
        plain += row + lineEnd;
        stepped += row + "," + tooLong + lineEnd;
      }
    }
  }
  const std::vector<SplitRow> byMasks = Split(plain);
  const std::vector<SplitRow> bySteps = Split(stepped);
  ASSERT_EQ(byMasks.size(), bySteps.size());
  for (std::size_t i = 0; i < byMasks.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + " on line " +
                 std::to_string(byMasks[i].line));
    std::vector<std::string> steps = bySteps[i].cells;
    ASSERT_EQ(steps.back(), tooLong);
    steps.pop_back();
    // The long cell parts the last cell from the line end: a quote that
    // never closes on its line holds the same bytes either way.
    EXPECT_EQ(byMasks[i].cells, steps);
    EXPECT_EQ(byMasks[i].line, bySteps[i].line);
    EXPECT_TRUE(byMasks[i].hasLineEnd);
  }
}

// The cells themselves, for the shapes that a database export has.
TEST(CsvRows, QuotedAndPlainCells) {
  const std::vector<SplitRow> rows = Split(
      "\"64.0866\",\"\",\"a,b\",plain,\"x\"\"y\"\r\n"
      "\"two\nlines\",last\n"
      "tail,\"q\"");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].cells,
            (std::vector<std::string>{"64.0866", "", "a,b", "plain", "x\"y"}));
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"two\nlines", "last"}));
  EXPECT_EQ(rows[1].line, 2);
  EXPECT_EQ(rows[2].cells, (std::vector<std::string>{"tail", "q"}));
  EXPECT_EQ(rows[2].line, 4);
  EXPECT_FALSE(rows[2].hasLineEnd);
}

}  // namespace
}  // namespace peloran_import
