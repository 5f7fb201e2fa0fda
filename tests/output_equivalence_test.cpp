// The batch naming of a large generated file, read and written by the
// engine, against the same analyses read and written by a plain reference
// kept here: lines split at their breaks, cells at their tabs, numbers read
// by strtod, and tables built from strings and snprintf's "%.2f".  The
// engine's fast reader and number format must give the very same bytes for
// the single, vertical and horizontal tables and for the console.  A
// checksum of all outputs pins the chemistry as well.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "engine/number_format.h"
#include "engine/peloran.h"
#include "tests/test_support.h"

namespace {

// ---------------------------------------------------------------------------
// The generated input file.

constexpr int kAnalyses = 24000;
constexpr std::uint64_t kSeed = 20261222;

// Compositions (weight %, SiO2 .. S in record order) around which the
// analyses scatter: a basalt, an andesite, a rhyolite, a nephelinite, a
// carbonated picrite and a phonolite.
constexpr double kTemplates[][numAnalysedFields] = {
    {49.6, 2.73, 13.44, 1.5,  9.8,  0.17, 7.26, 11.4, 2.22,
     0.51, 0.27, 0.3,   0.1,  0.05, 0,    0.02, 0.04, 0.05,
     0.02, 0.01, 0.02,  0.05, 0,    0.03, 0.01, 0.02},
    {59.1, 1.05, 17.0, 2.5, 3.8,  0.1, 1.8, 5.15, 4.2,  2.9,  0.48, 0.8,  0.2,
     0.1,  0,    0.03, 0,   0.02, 0,   0,   0.13, 0.07, 0.01, 0.04, 0.02, 0.01},
    {74.2, 0.2, 13.1, 0.8, 1.0, 0.05, 0.2, 0.9,  4.1,  4.6,  0.03, 0.5, 0.1,
     0,    0,   0.02, 0,   0,   0,    0,   0.08, 0.01, 0.02, 0.05, 0.1, 0},
    {39.5, 2.9,  11.2, 5.1,  7.8,  0.2, 12.5, 14.1, 4.4,
     1.2,  1.1,  1.2,  0.3,  0.4,  0,   0.04, 0.05, 0.03,
     0.03, 0.01, 0.1,  0.12, 0.01, 0.1, 0.03, 0.02},
    {44.0, 0.6, 7.9,  2.0, 9.5,  0.18, 27.0, 6.0, 0.9,  0.2, 0.08, 1.5, 0.2,
     2.0,  0,   0.01, 0.3, 0.02, 0.15, 0.01, 0,   0.02, 0,   0.01, 0,   0.01},
    {56.2, 0.6, 20.1, 2.3, 1.5,  0.2, 0.5, 1.9,  9.4,  5.4,  0.1, 1.0, 0.2,
     0.1,  0,   0.1,  0,   0.01, 0,   0,   0.07, 0.15, 0.02, 0.1, 0.1, 0.02},
};

// Cells whose text is unusual but valid: leading zeros, a lone point,
// points at either end, 15 characters, ties at the third decimal and
// values above a thousand.
constexpr const char* kOddCells[] = {
    "007.25", ".",     "5.",          ".5",        "123456789012345",
    "0.125",  "2.675", "1.005",       "1234.565",  "0.000000000001",
    "0",      "0.000", "99.99999999", "12.3450000"};

// A long specimen name, longer than the 255 characters a name cell keeps.
std::string LongName(int k) {
  std::string name = "Very long name " + std::to_string(k) + " ";
  while (name.size() < 300) name += "of a lava flow ";
  return name;
}

// Writes a value with 0 to 6 decimals, as laboratories report them.
std::string ValueText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A header line that names the 26 analysed fields in varied letter case,
// then Total, which the reader ignores with a warning.  Value columns 28
// and 29 have no header cell.
std::string HeaderLine() {
  std::string line = "Specimen";
  for (int i = 0; i < numAnalysedFields; ++i) {
    std::string label = oNames[i].name;
    if (i % 3 == 1) {
      for (char& c : label) c = static_cast<char>(std::tolower(c));
    }
    line += "\t" + label;
  }
  return line + "\tTotal\n";
}

// One data line of analysis k: a scattered template, some cells left empty
// and some odd, now and then more cells than the header names, or cells
// beyond the 29 value columns.
std::string DataLine(int k, std::mt19937_64& engine) {
  std::uniform_int_distribution<int> pickRock(0, std::size(kTemplates) - 1);
  std::uniform_real_distribution<double> scatter(0.7, 1.3);
  std::uniform_int_distribution<int> pickDecimals(0, 6);
  std::uniform_int_distribution<int> die(0, 99);
  std::uniform_int_distribution<int> pickOdd(0, std::size(kOddCells) - 1);

  std::string line;
  if (k % 1000 == 0) {
    line = LongName(k);
  } else if (k % 500 != 250) {
    line = "Lava " + std::to_string(k);
  }
  const double* rock = kTemplates[pickRock(engine)];
  for (int i = 0; i < numAnalysedFields; ++i) {
    line += '\t';
    const int roll = die(engine);
    if (roll < 15) continue;  // not determined
    if (roll < 18) {
      line += kOddCells[pickOdd(engine)];
    } else if (rock[i] > 0) {
      // One draw after the other: the order in which the arguments of a
      // call are worked out is the compiler's choice.
      const double value = rock[i] * scatter(engine);
      line += ValueText(value, pickDecimals(engine));
    }
  }
  const int roll = die(engine);
  if (roll < 10) line += "\t1.5\t\t2.25";                 // up to column 29
  if (roll < 5) line += "\t\t\tsurplus note\t42\tx.y.z";  // beyond it
  return line;
}

// The generated file: analyses with LF or CR LF line ends, mixed with
// lines that hold no analysis (empty, or with empty and zero values only)
// and, now and then, a line of a name alone, an analysis of zeros.
std::string GeneratedFile() {
  std::mt19937_64 engine(kSeed);
  std::string file = HeaderLine();
  for (int k = 1; k <= kAnalyses; ++k) {
    const char* end = k % 7 == 0 ? "\r\n" : "\n";
    if (k % 97 == 0) file += end;
    if (k % 89 == 0) file += "Blank " + std::to_string(k) + "\t\t0\t0.00\t\n";
    if (k % 1009 == 0) {
      file += "Name only " + std::to_string(k) + end;
    } else {
      file += DataLine(k, engine) + end;
    }
  }
  return file;
}

// ---------------------------------------------------------------------------
// The plain reference.

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool SameLabel(std::string a, std::string b) {
  for (char& c : a) c = static_cast<char>(std::toupper(c));
  for (char& c : b) c = static_cast<char>(std::toupper(c));
  return !a.empty() && a == b;
}

struct ReferenceAnalysis {
  std::string name;
  SOxidepc oxide;
};

// Every analysis of the file: the header maps value columns to fields, the
// name keeps 255 characters, an empty cell is 0, and a line holds an
// analysis when one of its values is above zero or it is a name alone.
std::vector<ReferenceAnalysis> ReferenceRead(const std::string& file) {
  std::vector<std::string> lines = Split(file, '\n');
  if (lines.back().empty()) lines.pop_back();
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  const std::vector<std::string> header = Split(lines[0], '\t');
  int fieldOfColumn[numOxides];
  for (int i = 0; i < numOxides; ++i) {
    fieldOfColumn[i] = -1;
    if (i + 1 >= static_cast<int>(header.size())) continue;
    for (int f = 0; f < numAnalysedFields; ++f) {
      if (SameLabel(header[i + 1], oNames[f].name)) fieldOfColumn[i] = f;
    }
  }
  std::vector<ReferenceAnalysis> analyses;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> cells = Split(lines[l], '\t');
    ReferenceAnalysis a{cells[0].substr(0, lenSpecName - 1), {}};
    bool valid = cells.size() == 1 && !cells[0].empty();
    for (std::size_t c = 1; c < cells.size() && c <= numOxides; ++c) {
      const double value = std::strtod(cells[c].c_str(), nullptr);
      if (fieldOfColumn[c - 1] != -1) a.oxide.wt[fieldOfColumn[c - 1]] = value;
      if (value > 0) valid = true;
    }
    if (valid) analyses.push_back(a);
  }
  return analyses;
}

// printf's "%.2f", without the minus sign of a value that rounds to zero.
std::string Fixed2(double value) {
  char text[kMaxFixed2Chars + 8];
  std::snprintf(text, sizeof text, "%.2f", value);
  if (std::strcmp(text, "-0.00") == 0) return "0.00";
  return text;
}

// A cell of the single table: spaces, the label left-aligned and the value
// right-aligned in their widths, or spaces of the whole width.
std::string Cell(int initSpaces, const char* label, int widStr, double value,
                 int widVal, bool shown) {
  char text[512];
  if (shown) {
    std::snprintf(text, sizeof text, "%*s%-*s%*s", initSpaces, "", widStr,
                  label, widVal, Fixed2(value).c_str());
  } else {
    std::snprintf(text, sizeof text, "%*s", initSpaces + widStr + widVal, "");
  }
  return text;
}

// The single half-page table: the 29 oxides in two cells and the 46 norm
// values in three cells of 16 rows; row 13 leaves the second and fifth
// cells blank.
std::string SingleTable(const SAnalysisData& a) {
  std::string text = std::string(a.specimen.name) + "\n\n";
  int k = 15;
  int m = 32;
  for (int r = 0; r < 16; ++r) {
    const bool pause = r == 13;
    const bool showB = k < numOxides && !pause;
    const bool showE = m < numNormValues && !pause;
    text += Cell(0, r < 15 ? oNames[r].name : "", 6, r < 15 ? a.oxide.wt[r] : 0,
                 6, r < 15);
    text += Cell(2, showB ? oNames[k].name : "", 6, showB ? a.oxide.wt[k] : 0,
                 6, showB);
    text += Cell(6, nNames[r].name, 4, a.norm.wt[r], 6, true);
    text += Cell(2, nNames[16 + r].name, 4, a.norm.wt[16 + r], 6, true);
    text += Cell(2, showE ? nNames[m].name : "", 7, showE ? a.norm.wt[m] : 0, 6,
                 showE);
    text += "\n";
    if (!pause) {
      ++k;
      ++m;
    }
  }
  return text + "\n";
}

std::string HorizontalHeader() {
  std::string text = "Specimen Name";
  for (const CStr6& label : oNames) text += std::string("\t") + label.name;
  for (const CStr6& label : nNames) text += std::string("\t") + label.name;
  return text + "\n";
}

std::string HorizontalLine(const SAnalysisData& a) {
  std::string text = a.specimen.name;
  for (double value : a.oxide.wt) text += "\t" + Fixed2(value);
  for (double value : a.norm.wt) text += "\t" + Fixed2(value);
  return text + "\n";
}

// One block of the vertical table, numbered from first; rows that are zero
// in every column are left out.
std::string VerticalBlock(const std::vector<SAnalysisData>& block, int first) {
  std::string text;
  for (std::size_t c = 0; c < block.size(); ++c) {
    text += "\t" + std::to_string(first + c);
  }
  text += "\n\n";
  auto addRows = [&](int rows, const CStr6* labels, bool oxides) {
    for (int i = 0; i < rows; ++i) {
      std::string row = labels[i].name;
      bool anyValue = false;
      for (const SAnalysisData& a : block) {
        const double value = oxides ? a.oxide.wt[i] : a.norm.wt[i];
        anyValue = anyValue || value != 0;
        row += "\t" + Fixed2(value);
      }
      if (anyValue) text += row + "\n";
    }
  };
  addRows(numOxides, oNames, true);
  text += "\nCIPW Norm\n";
  addRows(numNormValues, nNames, false);
  text += "\nSpecimen Names\n";
  for (std::size_t c = 0; c < block.size(); ++c) {
    text += std::to_string(first + c) + ") " + block[c].specimen.name + "\n";
  }
  return text + "\n\n";
}

// What the batch task leaves for one file: the three tables and the console.
struct Outputs {
  std::string single, vertical, horizontal, console;
};

// Names the analyses read by the reference reader with the engine's
// chemistry, and writes the tables and the console lines by hand.
Outputs ReferenceRun(const std::vector<ReferenceAnalysis>& analyses,
                     const std::string& inputName, const std::string& stem,
                     ERecalculate recalcMode, ECO2Usage CO2usage) {
  Outputs out;
  std::ostringstream console;
  std::streambuf* screen = std::cout.rdbuf(console.rdbuf());
  console << "\a******  WARNING - unrecognized oxide named \"Total\" will be "
             "ignored.\n\n";
  out.horizontal = analyses.empty() ? "" : HorizontalHeader();
  std::vector<SAnalysisData> block;
  int blockStart = 1;
  PELORAN pel;
  for (std::size_t k = 1; k <= analyses.size(); ++k) {
    if (k == 1) console << "\nStarting reading.\n";
    if (k % 200 == 0) console << k << " records read.\n";
    pel.Init();
    std::strcpy(pel.specimen.name, analyses[k - 1].name.c_str());
    pel.oxide = analyses[k - 1].oxide;
    pel.GetTASName(recalcMode, CO2usage);
    const SAnalysisData named{pel.specimen, pel.oxide, pel.norm};
    out.single += SingleTable(named);
    out.horizontal += HorizontalLine(named);
    block.push_back(named);
    if (block.size() == numTableCols) {
      out.vertical += VerticalBlock(block, blockStart);
      blockStart += numTableCols;
      block.clear();
    }
  }
  out.vertical += VerticalBlock(block, blockStart);
  console << "\n\n"
          << analyses.size() << " records read from file \"" << inputName
          << "\".\n";
  for (const char* table : {"_S", "_V", "_H"}) {
    console << analyses.size() << " records written to file \"" << stem << table
            << ".txt\".\n";
  }
  console << "\n";
  std::cout.rdbuf(screen);
  out.console = console.str();
  return out;
}

// ---------------------------------------------------------------------------
// The engine.

// The batch task's loop over one file, with the tables S, V and H in files
// 1 to 3, without the keyboard poll.
Outputs EngineRun(const std::string& inputName, const std::string& stem,
                  ERecalculate recalcMode, ECO2Usage CO2usage) {
  std::ostringstream console;
  std::streambuf* screen = std::cout.rdbuf(console.rdbuf());
  {
    PELORAN pel;
    EXPECT_TRUE(pel.OpenInputFile(inputName.c_str()));
    const char kTypes[] = "SVH";
    for (int i = 0; i < 3; ++i) {
      const std::string name = stem + "_" + kTypes[i] + ".txt";
      EXPECT_TRUE(pel.OpenOutputFile(name.c_str(), i + 1));
      pel.outputTableType[i] = kTypes[i];
    }
    NameEveryAnalysis(pel, recalcMode, CO2usage, [] { return false; });
    pel.CloseInputFile();
    pel.CloseAllOutputFiles();
  }
  std::cout.rdbuf(screen);
  return {ReadFile(stem + "_S.txt"), ReadFile(stem + "_V.txt"),
          ReadFile(stem + "_H.txt"), console.str()};
}

// Where two texts part, with the lines around it.
std::string Difference(const std::string& got, const std::string& want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  if (at == got.size() && at == want.size()) return "";
  const std::size_t from = at < 200 ? 0 : at - 200;
  return "first difference at byte " + std::to_string(at) + "\n--- got:\n" +
         got.substr(from, 400) + "\n--- reference:\n" + want.substr(from, 400);
}

// FNV-1a over all tables.  The console is left out: it names the folder,
// which differs from run to run.
std::uint64_t Checksum(const std::vector<Outputs>& runs) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const Outputs& run : runs) {
    for (const std::string* text :
         {&run.single, &run.vertical, &run.horizontal}) {
      for (unsigned char c : *text) hash = (hash ^ c) * 1099511628211ull;
    }
  }
  return hash;
}

// Checksum of the tables of the three passes below, as the plain path
// wrote them.
constexpr std::uint64_t kOutputsChecksum = 5265054701507773667ull;

TEST(OutputEquivalenceTest, BatchTablesMatchThePlainPath) {
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  const std::string inputName = folder.PathOf("lavas.txt");
  const std::string stem = folder.PathOf("lavas");
  const std::string file = GeneratedFile();
  std::ofstream(inputName, std::ios::binary) << file;
  const std::vector<ReferenceAnalysis> analyses = ReferenceRead(file);
  ASSERT_GE(analyses.size(), 20000u);

  const struct {
    ERecalculate recalcMode;
    ECO2Usage CO2usage;
  } passes[] = {{kWaterCO2Free, kCO2AsCaMgFeCarb},
                {kWithWaterCO2, kCO2AsNaCarb},
                {kDontRecalculate, kCO2AsOthers}};
  std::vector<Outputs> runs;
  for (const auto& pass : passes) {
    SCOPED_TRACE("options " + std::to_string(pass.recalcMode) + ", " +
                 std::to_string(pass.CO2usage));
    const Outputs want =
        ReferenceRun(analyses, inputName, stem, pass.recalcMode, pass.CO2usage);
    const Outputs got =
        EngineRun(inputName, stem, pass.recalcMode, pass.CO2usage);
    EXPECT_EQ(Difference(got.single, want.single), "") << "single table";
    EXPECT_EQ(Difference(got.vertical, want.vertical), "") << "vertical table";
    EXPECT_EQ(Difference(got.horizontal, want.horizontal), "")
        << "horizontal table";
    EXPECT_EQ(Difference(got.console, want.console), "") << "console";
    runs.push_back(got);
  }
  EXPECT_EQ(Checksum(runs), kOutputsChecksum);
}

// A value cell of up to maxLength characters: digits with the point
// anywhere or nowhere, leading zeros, a lone point, and now and then an
// empty cell.
std::string RandomValueCell(std::mt19937_64& engine, int maxLength) {
  std::uniform_int_distribution<int> pickLength(0, maxLength);
  std::uniform_int_distribution<int> pickDigit(0, 9);
  const int length = pickLength(engine);
  std::string cell;
  for (int i = 0; i < length; ++i) {
    cell += static_cast<char>('0' + pickDigit(engine));
  }
  if (length > 0 && pickDigit(engine) < 7) {
    cell[std::uniform_int_distribution<int>(0, length - 1)(engine)] = '.';
  }
  return cell;
}

// Every value cell of a large file without a header, read by the engine,
// against the same cell read by strtod: the same double, bit for bit.  The
// lines end in LF or CR LF, and cells straddle the blocks in which the
// file is read.
TEST(OutputEquivalenceTest, ValueCellsReadAsStrtodReadsThem) {
  constexpr int kRows = 20000;
  constexpr int kMaxValueChars = 15;
  std::mt19937_64 engine(kSeed);
  std::vector<std::vector<std::string>> rows(kRows);
  std::string file;
  for (int r = 0; r < kRows; ++r) {
    // A positive first value: the file has no header, and no line is
    // skipped.
    rows[r].push_back("1" + RandomValueCell(engine, kMaxValueChars - 1));
    for (int c = 1; c < numOxides; ++c) {
      rows[r].push_back(RandomValueCell(engine, kMaxValueChars));
    }
    file += "Row " + std::to_string(r);
    for (const std::string& cell : rows[r]) file += "\t" + cell;
    file += r % 5 == 0 ? "\r\n" : "\n";
  }
  const TempFolder folder;
  ASSERT_TRUE(folder.made());
  const std::string name = folder.PathOf("values.txt");
  std::ofstream(name, std::ios::binary) << file;

  PELORAN pel;
  ASSERT_TRUE(pel.OpenInputFile(name.c_str()));
  int mismatches = 0;
  for (int r = 0; r < kRows && mismatches < 10; ++r) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    ASSERT_TRUE(pel.validRow) << "row " << r;
    for (int c = 0; c < numOxides; ++c) {
      const double want = std::strtod(rows[r][c].c_str(), nullptr);
      if (std::memcmp(&pel.oxide.wt[c], &want, sizeof want) != 0) {
        ++mismatches;
        ADD_FAILURE() << "row " << r << ", cell \"" << rows[r][c] << "\": read "
                      << pel.oxide.wt[c] << ", strtod " << want;
      }
    }
  }
}

}  // namespace
