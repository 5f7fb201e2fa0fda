// The delimited-text importer on one small fixture per source, each with
// what makes that source awkward, on hostile cells and block boundaries,
// and on a real GEOROC precompiled file.

#include "engine/import/delimited.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/import/csv_rows.h"
#include "engine/import/encoding.h"
#include "tests/import/read_helpers.h"

namespace peloran_import {
namespace {

const std::string kFixtures = PELORAN_IMPORT_FIXTURES;
const std::string kExamples = PELORAN_EXAMPLES;

constexpr double kTraceClose = 1e-15;

// ---------------------------------------------------------------------------
// GEOROC precompiled: every cell quoted, CR line ends, a trailing comma,
// SIO2(WT%) labels, FEOT in some rows only, "[19973]" in text cells, the
// footer of abbreviations and references.
TEST(GeorocPrecompiledFixture, FieldsValuesNamesAndCounts) {
  const FileRead r = ReadFile(kFixtures + "/georoc_precompiled.csv");
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.delimiter, ',');
  EXPECT_EQ(r.columns.size(), 29u);  // 28 labels and the trailing empty one
  EXPECT_EQ(r.columns[r.nameColumn].label, "SAMPLE NAME");

  EXPECT_EQ(r.counts.rows, 6);
  EXPECT_EQ(r.counts.analyses, 3);
  EXPECT_EQ(r.counts.noMajorOxide, 2);       // a chromitite, traces only
  EXPECT_EQ(r.counts.majorsWithoutSiO2, 1);  // MgO only
  EXPECT_EQ(r.counts.dataErrors, 0);
  EXPECT_EQ(r.counts.footerLine, 9);
  EXPECT_EQ(r.counts.iron.asGiven, 1);
  EXPECT_EQ(r.counts.iron.split, 2);
  EXPECT_EQ(r.counts.flags.ironSplit, 2);
  EXPECT_EQ(r.counts.flags.tooHydrous, 1);
  EXPECT_EQ(r.counts.flags.totalOutOfRange, 0);

  ASSERT_EQ(r.analyses.size(), 3u);
  EXPECT_EQ(r.analyses[0].name, "s_B-H 1 [20180]");
  EXPECT_EQ(r.analyses[1].name, "s_ZV14 [21604]");
  EXPECT_EQ(r.analyses[2].name, "s_B-H 9 [20180]");
  EXPECT_EQ(r.analyses[0].line, 3);
  EXPECT_EQ(r.analyses[2].line, 7);

  // FEOT only: split; traces from ppm by the engine's formula weights.
  const ImportedAnalysis& basalt = r.analyses[0];
  EXPECT_EQ(basalt.oxide.named.SiO2, 50);
  EXPECT_EQ(basalt.iron.state, IronState::kSplit);
  EXPECT_EQ(basalt.iron.given, "FeOT");
  EXPECT_NEAR(basalt.oxide.named.FeO / molWt_FeO +
                  basalt.oxide.named.Fe2O3 / molWt_Fe2O3,
              12 / molWt_FeO, 1e-15);
  EXPECT_NEAR(basalt.oxide.named.Cr2O3, 250e-4 * molWt_Cr2O3 / atWt_Cr,
              kTraceClose);
  EXPECT_NEAR(basalt.oxide.named.CoO, 45e-4 * molWt_CoO / atWt_Co, kTraceClose);
  EXPECT_NEAR(basalt.oxide.named.NiO, 110e-4 * molWt_NiO / atWt_Ni,
              kTraceClose);
  EXPECT_NEAR(basalt.oxide.named.ZrO2, 120e-4 * molWt_ZrO2 / atWt_Zr,
              kTraceClose);
  EXPECT_EQ(basalt.oxide.named.CO2, 0);
  EXPECT_EQ(FlagsText(basalt.flags), "iron-split");

  // FeO and Fe2O3 with FEOT: as given.  A long value and an exponent;
  // CO2 in weight % before CO2 in ppm; H2O+ above 2 %.
  const ImportedAnalysis& andesite = r.analyses[1];
  EXPECT_EQ(andesite.oxide.named.SiO2, 58.0931234567891);
  EXPECT_EQ(andesite.oxide.named.K2O, 2.15126076451432E-02);
  EXPECT_EQ(andesite.iron.state, IronState::kFeOAndFe2O3);
  EXPECT_EQ(andesite.oxide.named.FeO, 4.8);
  EXPECT_EQ(andesite.oxide.named.Fe2O3, 2.1);
  EXPECT_EQ(andesite.oxide.named.H2OPlus, 2.4);
  EXPECT_EQ(andesite.oxide.named.CO2, 0.1);
  EXPECT_EQ(FlagsText(andesite.flags), "hydrous");

  // Cr2O3 in weight % before Cr in ppm; Fe2O3 alone is total iron.
  const ImportedAnalysis& komatiite = r.analyses[2];
  EXPECT_EQ(komatiite.oxide.named.Cr2O3, 0.05);
  EXPECT_EQ(komatiite.iron.given, "Fe2O3");
  EXPECT_EQ(komatiite.iron.state, IronState::kSplit);
  EXPECT_NEAR(komatiite.oxide.named.NiO, 1500e-4 * molWt_NiO / atWt_Ni,
              kTraceClose);

  EXPECT_EQ(r.Column("SIO2(WT%)").counts.numbers, 3);
  EXPECT_EQ(r.Column("SIO2(WT%)").counts.longNumber, 1);
  EXPECT_EQ(r.Column("K2O(WT%)").counts.exponent, 1);
  EXPECT_EQ(r.Column("SR87_SR86").meaning.use, ColumnUse::kUnused);
}

// GEOROC 2.0: labels with the method, in alphabetical order, and two SiO2
// columns of which the first non-empty one counts.
TEST(Georoc2Fixture, FirstNonEmptyOfSeveralColumns) {
  const FileRead r = ReadFile(kFixtures + "/georoc2.csv");
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.columns[r.nameColumn].label, "SAMPLE NAME");
  EXPECT_EQ(r.counts.analyses, 2);
  EXPECT_EQ(r.counts.majorsWithoutSiO2, 1);
  ASSERT_EQ(r.analyses.size(), 2u);
  EXPECT_EQ(r.analyses[0].name, "KIL-1");
  EXPECT_EQ(r.analyses[0].oxide.named.SiO2, 49.5);  // XRF, EMP empty
  EXPECT_EQ(r.analyses[1].name, "KIL-2");
  // XRF before EMP, whichever column comes first: GEOROC's priority.
  EXPECT_EQ(r.analyses[1].oxide.named.SiO2, 51.0);
  EXPECT_EQ(r.counts.conflicts[0], 1);
  EXPECT_EQ(r.analyses[1].oxide.named.TiO2, 0.52);  // "0.52\0.55"
  EXPECT_NEAR(r.analyses[1].oxide.named.ZrO2, 180e-4 * molWt_ZrO2 / atWt_Zr,
              kTraceClose);
  EXPECT_EQ(r.analyses[0].iron.state, IronState::kSplit);
  EXPECT_EQ(r.Column("TIO2(WT%)[XRF]").counts.twoValues, 1);
  EXPECT_EQ(r.Column("SIO2(WT%)[EMP (EPMA)]").meaning.field, 0);
}

// EarthChem: tab-delimited, upper-case labels without units, "< 0.01" and
// negative numbers for below detection, Fe2O3T.
TEST(EarthChemFixture, BelowDetectionAndNegatives) {
  const FileRead r = ReadFile(kFixtures + "/earthchem.txt");
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.delimiter, '\t');
  EXPECT_EQ(r.columns[r.nameColumn].label, "SAMPLE ID");
  EXPECT_EQ(r.counts.analyses, 3);
  EXPECT_EQ(r.counts.noMajorOxide, 1);
  ASSERT_EQ(r.analyses.size(), 3u);
  const ImportedAnalysis& first = r.Named("EC-001");
  EXPECT_EQ(first.oxide.named.P2O5, 0);
  EXPECT_NEAR(first.oxide.named.Cr2O3, 310e-4 * molWt_Cr2O3 / atWt_Cr,
              kTraceClose);
  EXPECT_EQ(first.iron.given, "Fe2O3T");
  EXPECT_NEAR(
      first.oxide.named.FeO / molWt_FeO + first.oxide.named.Fe2O3 / molWt_Fe2O3,
      11.8 / molWt_Fe2O3, 1e-15);
  EXPECT_EQ(FlagsText(first.flags), "total iron-split below-detection");
  const ImportedAnalysis& second = r.Named("EC-002");
  EXPECT_EQ(second.oxide.named.Cr2O3, 0);
  EXPECT_EQ(second.oxide.named.NiO, 0);
  EXPECT_EQ(FlagsText(second.flags), "iron-split below-detection");
  EXPECT_EQ(r.Column("P2O5").counts.belowDetection, 2);
  EXPECT_EQ(r.Column("CR").counts.negative, 1);
  EXPECT_EQ(r.Column("NI").counts.negative, 1);
  EXPECT_EQ(r.Column("LOI").counts.negative, 1);
  EXPECT_EQ(r.counts.flags.belowDetection, 3);
}

// A spreadsheet saved with semicolons and decimal commas (CR LF), labels
// with "(wt. %)", FeO*, and a first column that no name label marks.
TEST(SemicolonFixture, DecimalCommas) {
  const FileRead r = ReadFile(kFixtures + "/semicolon.csv");
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.delimiter, ';');
  EXPECT_EQ(r.nameColumn, 0);
  ASSERT_EQ(r.analyses.size(), 3u);
  EXPECT_EQ(r.analyses[0].name, "Eifel 12");
  EXPECT_EQ(r.analyses[0].oxide.named.SiO2, 43.95);
  EXPECT_EQ(r.analyses[0].iron.given, "FeOT");
  EXPECT_EQ(r.analyses[1].oxide.named.P2O5, 0);     // "bdl"
  EXPECT_EQ(r.analyses[2].oxide.named.P2O5, 0.12);  // "1,2e-1"
  EXPECT_EQ(r.analyses[2].line, 4);
  EXPECT_EQ(r.Column("SiO2 (wt. %)").counts.decimalComma, 3);
  EXPECT_EQ(r.Column("P2O5 (wt. %)").counts.exponent, 1);
  EXPECT_EQ(r.Column("Summe").meaning.use, ColumnUse::kUnused);
}

// A spreadsheet CSV: byte-order mark, CR LF, a quoted name with a comma and
// a line break, doubled quotes, a Latin-1 name, a trailing empty cell.
TEST(SpreadsheetFixture, QuotedNamesAndBytesKept) {
  const FileRead r = ReadFile(kFixtures + "/spreadsheet.csv");
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.columns[0].label, "Sample");  // the mark is gone
  EXPECT_EQ(r.nameColumn, 0);
  ASSERT_EQ(r.analyses.size(), 3u);
  EXPECT_EQ(r.analyses[0].name, "Etna, 1669 flow upper unit");
  EXPECT_EQ(r.analyses[0].line, 2);
  EXPECT_EQ(r.analyses[1].name, "Vesuvius \"79 AD\" pumice");
  EXPECT_EQ(r.analyses[1].line, 4);
  EXPECT_EQ(r.analyses[2].name,
            "Mt. P\xe9l\xe9"
            "e 1902");
  EXPECT_EQ(r.analyses[2].line, 5);
  EXPECT_EQ(r.counts.iron.asGiven, 3);
  EXPECT_EQ(r.analyses[0].oxide.named.FeO, 6.9);
  EXPECT_EQ(r.analyses[0].oxide.named.H2OPlus, 0.3);
  EXPECT_EQ(FlagsText(r.analyses[1].flags), "hydrous");  // CO2 0.6
  EXPECT_EQ(r.analyses[2].flags, 0u);
}

TEST(KeepColumns, CellsCarriedAlong) {
  DelimitedSource::Options options;
  options.keepColumns = {"location", "ROCK NAME"};
  const FileRead r = ReadFile(kFixtures + "/georoc_precompiled.csv", options);
  ASSERT_EQ(r.analyses.size(), 3u);
  EXPECT_EQ(r.analyses[0].kept, (std::vector<std::string>{
                                    "BELINGWE", "BASALT, THOLEIITIC [20180]"}));
  options.keepColumns = {"REGION"};
  const FileRead missing =
      ReadFile(kFixtures + "/georoc_precompiled.csv", options);
  EXPECT_TRUE(missing.headerFailed);
  EXPECT_NE(missing.headerError.Describe().find("\"REGION\""),
            std::string::npos);
}

TEST(DataErrors, NamedByLineColumnAndLabelAndSkipped) {
  const FileRead r = ReadBytes(
      "Name,SiO2,Al2O3\n"
      "a,50,15\n"
      "b,\"43,95\",15\n"  // a decimal comma in a comma file
      "c,51,abc\n"
      "d,52,16\n");
  ASSERT_EQ(r.errors.size(), 2u);
  EXPECT_EQ(r.errors[0].Describe().substr(r.errors[0].fileName.size()),
            ":3:2: \"43,95\" is not a number (column SiO2)");
  EXPECT_EQ(r.errors[1].line, 4);
  EXPECT_EQ(r.errors[1].column, 3);
  EXPECT_EQ(r.counts.dataErrors, 2);
  ASSERT_EQ(r.analyses.size(), 2u);
  EXPECT_EQ(r.analyses[1].name, "d");
  EXPECT_EQ(r.analyses[1].line, 5);
}

TEST(LineEnds, MixedAndCountedForMessages) {
  const FileRead r = ReadBytes(
      "Name;SiO2\r\n"
      "a;50\r"
      "\n"  // the LF of a CR LF that a block boundary does not split
      "\n"
      "\"b\r\nc\";51\n"
      "d;x\r\n");
  ASSERT_EQ(r.analyses.size(), 2u);
  EXPECT_EQ(r.analyses[0].line, 2);
  EXPECT_EQ(r.analyses[1].line, 4);
  EXPECT_EQ(r.analyses[1].name, "b c");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 6);
}

TEST(HeaderErrors, EmptyFile) {
  for (const char* bytes : {"", "\n\n", "\xEF\xBB\xBF"}) {
    const FileRead r = ReadBytes(bytes);
    EXPECT_TRUE(r.headerFailed);
  }
  const FileRead only = ReadBytes("Name,SiO2");
  EXPECT_FALSE(only.headerFailed);
  EXPECT_EQ(only.counts.rows, 0);
}

// Rows across the 64 KiB blocks of the file, quoted line breaks among them.
TEST(LargeFile, RowsAcrossBlocks) {
  std::string bytes = "SAMPLE,SIO2(WT%),NOTE\r";
  constexpr int kRows = 5000;
  for (int i = 0; i < kRows; ++i) {
    bytes += "\"s" + std::to_string(i) + "\"," + std::to_string(40 + i % 30) +
             ".5,\"note\nof row " + std::to_string(i) + "\"\r";
  }
  const FileRead r = ReadBytes(bytes);
  ASSERT_EQ(r.analyses.size(), static_cast<std::size_t>(kRows));
  for (int i = 0; i < kRows; ++i) {
    ASSERT_EQ(r.analyses[i].name, "s" + std::to_string(i));
    ASSERT_EQ(r.analyses[i].oxide.named.SiO2, 40 + i % 30 + 0.5);
    ASSERT_EQ(r.analyses[i].line, 2 + 2 * i);
  }
}

TEST(FormatOfFirstLine, WhichReader) {
  static const struct {
    const char* line;
    InputFormat format;
  } cases[] = {
      {"", InputFormat::kPeloran},
      {"Name\tSiO2\tAl2O3\th2o+\n", InputFormat::kPeloran},
      {"Name\tSiO2\tTotal\tOx.Eq\tTAlk\r\n", InputFormat::kPeloran},
      {"Name\tSiO2\t\n", InputFormat::kPeloran},
      {"Sample 7\t49.6\t2.73\n", InputFormat::kPeloran},
      {"just a name\n", InputFormat::kPeloran},
      {"Name\tSiO2", InputFormat::kPeloran},
      {"Name\tSIO2(WT%)\n", InputFormat::kDelimited},
      {"Name\tSiO2\tFeOT\n", InputFormat::kDelimited},
      {"Name\tSiO2\tRock type\tLab no.\n", InputFormat::kDelimited},
      {"Name\tSiO2\tLOI\n", InputFormat::kPeloran},
      {"Name\tSiO2\tH2OP\n", InputFormat::kDelimited},
      {"Name\tSiO2\tCr ppm\n", InputFormat::kDelimited},
      {"Name\tSiO2 [XRF]\n", InputFormat::kDelimited},
      {"Name\tSiO2\r", InputFormat::kDelimited},
      {"Name\tSiO2\rs1\t50\r", InputFormat::kDelimited},
      {"\xEF\xBB\xBFName\tSiO2\n", InputFormat::kDelimited},
      {"\"Name\"\t\"SiO2\"\n", InputFormat::kDelimited},
      {"Name,SiO2\n", InputFormat::kDelimited},
      {"Name;SiO2\n", InputFormat::kDelimited},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatOfFirstLine(c.line), c.format) << c.line;
  }
}

TEST(DelimiterOfHeader, FromTheHeaderLine) {
  EXPECT_EQ(DelimiterOfHeader("a\tb,c,d\n"), '\t');
  EXPECT_EQ(DelimiterOfHeader("\"a,b\";c;d\n"), ';');
  EXPECT_EQ(DelimiterOfHeader("a,b;c,d"), ',');
  EXPECT_EQ(DelimiterOfHeader("\"a\tb\",c"), ',');
  EXPECT_EQ(DelimiterOfHeader("a"), ',');
}

// The detection reads through the engine's byte source and gives the line
// back, so a pipe is read once.
TEST(DetectInputFormat, GivesTheFirstLineBack) {
  TempFile file("SAMPLE,SIO2(WT%)\r\"a\",\"50\"\r");
  AnalysisFile input;
  ASSERT_TRUE(input.Open(file.path().c_str()));
  EXPECT_EQ(DetectInputFormat(input), InputFormat::kDelimited);
  DelimitedSource source({});
  source.Attach(input, "input.csv");
  ImportedAnalysis a;
  SkipKind kind;
  DataError error;
  ASSERT_EQ(source.Next(a, kind, error), RowStatus::kAnalysis);
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(a.oxide.named.SiO2, 50);
}

// ---------------------------------------------------------------------------
// The real GEOROC precompiled file: 426 analyses, 172 columns, CR line
// ends, a 33-line footer.  The README beside it gives the counts the
// importer must reproduce, and georoc-zimbabwe.tsv the 303 analyses with SiO2,
// converted by hand, against which each value is compared.
TEST(GeorocAcceptance, ZimbabweCraton) {
  const std::string csv = kExamples + "/georoc-zimbabwe.csv";
  const std::string tsv = kExamples + "/georoc-zimbabwe.tsv";
  DelimitedSource::Options options;
  options.iron.rule = IronRule::kMeasured;
  const FileRead r = ReadFile(csv, options);
  ASSERT_FALSE(r.headerFailed) << r.headerError.Describe();
  EXPECT_EQ(r.columns.size(), 172u);
  EXPECT_EQ(r.columns[r.nameColumn].label, "SAMPLE NAME");
  EXPECT_EQ(r.counts.rows, 426);
  EXPECT_EQ(r.counts.analyses, 303);
  EXPECT_EQ(r.counts.noMajorOxide + r.counts.majorsWithoutSiO2, 123);
  EXPECT_EQ(r.counts.noMajorOxide, 96);
  EXPECT_EQ(r.counts.majorsWithoutSiO2, 27);
  EXPECT_EQ(r.counts.dataErrors, 0);
  EXPECT_EQ(r.counts.footerLine, 429);
  // 39 + 67 with FeO and Fe2O3; 164 FEOT, 32 Fe2O3 and 1 FeO alone.
  EXPECT_EQ(r.counts.iron.asGiven, 106);
  EXPECT_EQ(r.counts.iron.keptAsGiven, 197);
  // 17 totals outside 97 to 103 % both with and without LOI; with LOI
  // always added to the fields there were 145.
  EXPECT_EQ(r.counts.flags.totalOutOfRange, 17);
  EXPECT_EQ(r.counts.summaryRows, 0);
  long exponents = 0;
  long longNumbers = 0;
  for (const ColumnInfo& c : r.columns) {
    if (c.meaning.use != ColumnUse::kField || c.meaning.inPpm) continue;
    exponents += c.counts.exponent;
    longNumbers += c.counts.longNumber;
  }
  EXPECT_EQ(exponents, 16);
  EXPECT_EQ(longNumbers, 77);

  // The hand conversion: same analyses in the same order, values to the
  // six decimals it kept, FEOT-only analyses with their total in FeO.
  std::ifstream in(tsv);
  std::string line;
  std::getline(in, line);
  std::vector<std::string> labels;
  {
    std::stringstream header(line);
    std::string cell;
    while (std::getline(header, cell, '\t')) labels.push_back(cell);
  }
  const std::set<int> fromPpm = {13, 15, 16, 17, 18, 19,
                                 20, 21, 22, 23, 24, 25};
  std::size_t k = 0;
  while (std::getline(in, line)) {
    ASSERT_LT(k, r.analyses.size());
    const ImportedAnalysis& a = r.analyses[k++];
    std::stringstream row(line);
    std::string cell;
    std::getline(row, cell, '\t');
    EXPECT_EQ(cell.substr(0, a.name.size() + 3), a.name + " - ");
    for (std::size_t c = 1; std::getline(row, cell, '\t'); ++c) {
      const double expected = cell.empty() ? 0 : std::stod(cell);
      int field = -1;
      for (int i = 0; i < numAnalysedFields; ++i) {
        if (labels[c] == oNames[i].name) field = i;
      }
      ASSERT_GE(field, 0) << labels[c];
      // The hand conversion left out the ppm columns, which the importer
      // reads where no weight % value is given.
      if (expected == 0 && a.oxide.wt[field] > 0 && fromPpm.count(field)) {
        continue;
      }
      EXPECT_NEAR(a.oxide.wt[field], expected, 5e-7)
          << a.name << " " << labels[c];
    }
  }
  EXPECT_EQ(k, r.analyses.size());
}

TEST(GeorocAcceptance, ZimbabweCratonSplitByDefault) {
  const std::string csv = kExamples + "/georoc-zimbabwe.csv";
  const FileRead r = ReadFile(csv);
  EXPECT_EQ(r.counts.analyses, 303);
  EXPECT_EQ(r.counts.iron.asGiven, 106);
  EXPECT_EQ(r.counts.iron.split, 197);
  EXPECT_EQ(r.counts.flags.ironSplit, 197);
}

// ---------------------------------------------------------------------------
// Rows are bounded: a stray quote is found where it opened and the rows go
// on at the line after it; a row with no end ends the file.
TEST(BoundedRows, UnclosedQuoteIsAnErrorWhereItOpened) {
  const FileRead r = ReadBytes(
      "Sample,SiO2,TiO2,Al2O3\n"
      "\"S1,50,1,15\n"
      "S2,51,1,15\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].Describe().substr(r.errors[0].fileName.size()),
            ":2:1: the quote that opens this cell is never closed: the rows "
            "below it would be one cell (column Sample)");
  EXPECT_FALSE(r.errors[0].endsFile);
  ASSERT_EQ(r.analyses.size(), 1u);
  EXPECT_EQ(r.analyses[0].name, "S2");
  EXPECT_EQ(r.analyses[0].line, 3);
  EXPECT_EQ(r.counts.rows, 2);
  EXPECT_EQ(r.counts.dataErrors, 1);
}

TEST(BoundedRows, QuoteSpanningTooManyLineEnds) {
  std::string bytes = "Sample,SiO2,TiO2\nS1,50,1\nS2,\"51,1\n";
  const int rowsBelow = 100;
  for (int i = 0; i < rowsBelow; ++i) {
    bytes += "R" + std::to_string(i) + ",52,1\n";
  }
  const FileRead r = ReadBytes(bytes);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 3);
  EXPECT_EQ(r.errors[0].column, 2);
  EXPECT_NE(r.errors[0].message.find("not closed within 64 line ends"),
            std::string::npos);
  // Every row below the stray quote is read.
  ASSERT_EQ(r.analyses.size(), 1u + rowsBelow);
  EXPECT_EQ(r.analyses[1].name, "R0");
  EXPECT_EQ(r.analyses[1].line, 4);
  EXPECT_EQ(r.analyses.back().line, 3 + rowsBelow);
}

TEST(BoundedRows, QuotedLineEndsWithinTheBoundAreOneCell) {
  std::string note;
  for (int i = 0; i < CsvRows::kMaxQuotedLineEnds; ++i) note += "line\n";
  const FileRead r =
      ReadBytes("Sample,Note,SiO2\nS1,\"" + note + "\",50\nS2,x,51\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.analyses.size(), 2u);
  EXPECT_EQ(r.analyses[1].line, 3 + CsvRows::kMaxQuotedLineEnds);
}

TEST(BoundedRows, RowTooLongEndsTheFile) {
  const std::string longRow(CsvRows::kMaxRowBytes + 10, 'x');
  const FileRead r = ReadBytes("Sample,SiO2\na,50\n" + longRow + "\nb,51\n");
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 3);
  EXPECT_TRUE(r.errors[0].endsFile);
  EXPECT_NE(r.errors[0].message.find("longer than 1 MiB"), std::string::npos);
  ASSERT_EQ(r.analyses.size(), 1u);  // b is never reached
  // A header without end, and one with NUL bytes, give no columns.
  const std::string badHeaders[] = {
      std::string(CsvRows::kMaxRowBytes + 10, '\0'),
      std::string("Sample,Si\0O2\na,50\n", 18)};
  for (const std::string& header : badHeaders) {
    const FileRead bad = ReadBytes(header);
    EXPECT_TRUE(bad.headerFailed);
    EXPECT_TRUE(bad.headerError.endsFile);
    EXPECT_EQ(bad.headerError.line, 1);
  }
}

// A header without SiO2 column makes the file unusable, naming its labels; a
// label with a zero for the letter O is told apart for a warning.
TEST(HeaderErrors, NoSiO2Column) {
  const FileRead r = ReadBytes("Sample,Si02,TiO2,Mg0\nA,50,1,2\n");
  ASSERT_TRUE(r.headerFailed);
  EXPECT_TRUE(r.headerError.unusable);
  EXPECT_EQ(r.headerError.message,
            "no SiO2 column: the labels are \"Sample\", \"Si02\", \"TiO2\", "
            "\"Mg0\"");
  EXPECT_EQ(r.Column("Si02").lookalike, "SiO2");
  EXPECT_EQ(r.Column("Mg0").lookalike, "MgO");
  EXPECT_EQ(r.Column("TiO2").lookalike, "");
  const FileRead many = ReadBytes(
      "a,b,c,d,e,f,g,h,i,j,k,l,m,n\n1,2,3,4,5,6,7,8,9,10,11,12,13,14\n");
  EXPECT_NE(many.headerError.message.find("\"l\" and 2 more"),
            std::string::npos);
}

// No field holds more than the rock: a value above 100 wt %, after its ppm
// are made weight %, is a data error; one below the smallest normal double
// is 0.
TEST(ValueRange, AboveAHundredPercentIsADataError) {
  static const struct {
    const char* cell;
    const char* label;
    const char* message;
  } cases[] = {
      {"100.5", "SiO2", "is above 100 wt %"},
      {"1e308", "SiO2", "is above 100 wt %"},
      {"1e400", "SiO2", "is above 100 wt %"},
      {"123456789012345", "SiO2", "is above 100 wt %"},
      {"800000", "Zr (ppm)", "is above 100 wt % of ZrO2"},
      {"inf", "SiO2", "is not a number"},
      {"nan", "SiO2", "is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const std::string label = c.label;
    const FileRead r = ReadBytes(
        "Sample,TiO2," + label + (label == "SiO2" ? "" : ",SiO2") + "\nA,1," +
        c.cell + (label == "SiO2" ? "" : ",50") + "\nB,1,60,50\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].line, 2);
    EXPECT_EQ(r.errors[0].column, 3);
    EXPECT_EQ(r.errors[0].message, c.message);
    ASSERT_EQ(r.analyses.size(), 1u);
    EXPECT_EQ(r.analyses[0].name, "B");
  }
  const FileRead edge = ReadBytes(
      "Sample,SiO2,TiO2\nfull,100,0\ndenormal,1e-320,1\nsmall,2e-300,1\n");
  EXPECT_TRUE(edge.errors.empty());
  ASSERT_EQ(edge.analyses.size(), 2u);
  EXPECT_EQ(edge.analyses[0].oxide.named.SiO2, 100);
  EXPECT_EQ(edge.analyses[1].name, "small");
  EXPECT_EQ(edge.counts.majorsWithoutSiO2, 1);  // the denormal SiO2
}

// Summary rows are told by their names before their cells are read, with
// SiO2 or without; a name with empty cells is a bare name.
TEST(SummaryRows, SkippedByNameAndCounted) {
  const FileRead r = ReadBytes(
      "Sample,SiO2,TiO2\n"
      "A,50,1\n"
      "Total,50,1\n"
      "\"Std. dev.\",#DIV/0!,0.1\n"
      " average ,,\n"
      "bare\n"
      "empty cells,,\n");
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(r.analyses.size(), 1u);
  EXPECT_EQ(r.counts.summaryRows, 3);
  EXPECT_EQ(r.counts.noMajorOxide, 2);  // the bare name and the empty cells
  EXPECT_EQ(r.counts.rows, 6);
  EXPECT_EQ(
      std::count(r.skipped.begin(), r.skipped.end(), SkipKind::kSummaryRow), 3);
}

// The total flag: neither the fields alone nor the fields with LOI reach 97
// to 103 %.
TEST(TotalFlag, FieldsAloneOrWithLoss) {
  const FileRead r = ReadBytes(
      "Sample,SiO2,Al2O3,LOI\n"
      "volatile-free,84.5,15,2\n"  // 99.5 alone, 101.5 with LOI
      "ignited,80,15,3\n"          // 95 alone, 98 with LOI
      "short,75,15,2\n"            // 90 alone, 92 with LOI
      "over,89,15,\n");            // 104
  ASSERT_EQ(r.analyses.size(), 4u);
  EXPECT_EQ(r.Named("volatile-free").flags & kTotalOutOfRange, 0u);
  EXPECT_EQ(r.Named("ignited").flags & kTotalOutOfRange, 0u);
  EXPECT_NE(r.Named("short").flags & kTotalOutOfRange, 0u);
  EXPECT_NE(r.Named("over").flags & kTotalOutOfRange, 0u);
}

// A spreadsheet's "Unicode text" is read as its UTF-8 twin: the twin has
// no byte-order mark, is told delimited by its first line, and gives the
// analyses of the UTF-8 file.
TEST(Utf16Twin, ReadAsTheUtf8File) {
  const std::string utf8 = "Sample,SiO2,Al2O3\nA,50,15\nB,60,16\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : utf8) utf16 += std::string{c, '\0'};
  ASSERT_EQ(DetectTextEncoding(utf16), TextEncoding::kUtf16LE);
  const std::string twin = DecodeUtf16(utf16, TextEncoding::kUtf16LE);
  EXPECT_EQ(twin, utf8);
  EXPECT_EQ(FormatOfFirstLine(twin.substr(0, twin.find('\n') + 1)),
            InputFormat::kDelimited);
  const FileRead r = ReadBytes(twin);
  ASSERT_EQ(r.analyses.size(), 2u);
  EXPECT_EQ(r.analyses[1].name, "B");
  // Read as bytes, without the decoding, the NUL bytes of its header stop
  // it: no file of NULs passes for a table without analyses.
  const FileRead raw = ReadBytes(utf16);
  EXPECT_TRUE(raw.headerFailed);
}

}  // namespace
}  // namespace peloran_import
