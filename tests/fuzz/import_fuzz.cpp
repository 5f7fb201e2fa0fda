// Feeds arbitrary bytes to the importer of delimited files as the content
// of an input file, and writes every analysis it yields as the program's
// own tab-delimited file, held in memory, which the menu's reader must then
// read without a data error and with the same number of analyses.
//
// The last byte also chooses the iron options, so every rule meets every
// input and a seed file is read whole.  The bytes are served from an anonymous
// memory file, opened by its /proc/self/fd name, so that the importer takes
// the same road as with a file on disk.
//
// Every analysis must have SiO2, finite values from 0 to 100 wt %, and iron
// atoms that the split kept; the counts must add up; and the own file must
// have whole lines of 27 cells.  Anything else counts as a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "engine/import/delimited.h"
#include "engine/import/writer.h"
#include "engine/peloran.h"
#include "tests/fuzz/invariants.h"
#include "tests/fuzz/memory_file.h"

namespace {

using peloran_import::DataError;
using peloran_import::DelimitedSource;
using peloran_import::ImportedAnalysis;
using peloran_import::IronRule;
using peloran_import::IronState;
using peloran_import::RowStatus;
using peloran_import::SkipKind;

// The input file of every run, made once.
const MemoryFile* memoryFile = nullptr;

// The iron options that the first byte of an input stands for.
peloran_import::IronOptions IronOptionsOf(std::uint8_t choice) {
  static constexpr IronRule kRules[] = {
      IronRule::kLeMaitreVolcanic, IronRule::kLeMaitrePlutonic,
      IronRule::kMiddlemost, IronRule::kMeasured, IronRule::kFe3Fraction};
  peloran_import::IronOptions options;
  options.rule = kRules[choice % 5];
  options.fe3Fraction = (choice >> 4) / 15.0;
  options.adjustAll = (choice & 8) != 0;
  return options;
}

// True when a value of ox keeps a digit other than 0 in the own file.
bool HasValueAboveZero(const SOxidepc& ox) {
  for (int i = 0; i < numAnalysedFields; ++i) {
    bool exact;
    const std::string text = peloran_import::FormatValueCell(ox.wt[i], exact);
    if (text.find_first_of("123456789") != std::string::npos) return true;
  }
  return false;
}

// The menu's reader on the own file: the number of analyses it names.
long AnalysesReadBack(const std::string& own) {
  memoryFile->Load(own.data(), own.size());
  CheckedPELORAN pel;
  Require(pel.OpenInputFile(memoryFile->Name()), "the memory file opens");
  try {
    for (;;) {
      pel.Init();
      pel.ReadTabDelimitedRow();
      if (pel.EndOfFile()) break;
    }
  } catch (const ProgramEnded&) {
    Require(false, "the own file reads without a data error");
  }
  const long read = pel.inputRecRead;
  pel.CloseInputFile();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(&Console());
  memoryFile = new MemoryFile("delimited");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size) {
  if (size == 0) return 0;
  DelimitedSource::Options options;
  options.iron = IronOptionsOf(bytes[size - 1]);
  memoryFile->Load(bytes, size);

  std::ostringstream own;
  peloran_import::WriteOwnHeader(own);
  long written = 0;
  long withValues = 0;  // rows with a value that is not 0 in 15 characters
  long lastLine = 0;
  {
    AnalysisFile input;
    Require(input.Open(memoryFile->Name()), "the memory file opens");
    peloran_import::DetectInputFormat(input);
    DelimitedSource source(options);
    source.Attach(input, "fuzz");
    ImportedAnalysis a;
    SkipKind kind;
    DataError error;
    long skipped[5] = {};
    for (;;) {
      const RowStatus status = source.Next(a, kind, error);
      if (status == RowStatus::kEnd || status == RowStatus::kDataError) break;
      if (status == RowStatus::kSkipped) {
        ++skipped[static_cast<int>(kind)];
        if (kind == SkipKind::kDataError) {
          Require(error.line >= 2 && error.column >= 1,
                  "a data error names its line and column");
          Require(!error.Describe().empty(), "a data error says what it is");
        }
        continue;
      }
      // An analysis: SiO2, sound values, rows in file order, iron atoms
      // kept when a rule split them.
      Require(a.oxide.named.SiO2 > 0, "an analysis has SiO2");
      RequireWithinWtPercent(
          a.oxide, "every value of an analysis is from 0 to 100 wt %");
      Require(a.line >= 2 && a.line > lastLine,
              "the analyses come in the order of their lines");
      lastLine = a.line;
      if (a.iron.state == IronState::kSplit && std::isfinite(a.iron.FeO)) {
        Require(a.iron.FeO >= 0 && a.iron.Fe2O3 >= 0,
                "a split keeps the iron's atoms");
      }
      Require(a.name.find_first_of("\t\r\n") == std::string::npos,
              "a specimen name holds no tab and no line end");
      peloran_import::WriteOwnRow(own, a.name, a.oxide);
      ++written;
      if (HasValueAboveZero(a.oxide)) ++withValues;
    }
    const auto& c = source.Counts();
    Require(c.analyses == written, "the analyses counted are those given");
    // The rows of one sample merged make one analysis.
    Require(c.rows == c.analyses + c.noMajorOxide + c.majorsWithoutSiO2 +
                          c.summaryRows + c.dataErrors + c.mergedRows -
                          c.mergedSamples,
            "every row is counted once");
    Require(skipped[1] == c.noMajorOxide && skipped[2] == c.majorsWithoutSiO2 &&
                skipped[3] == c.summaryRows && skipped[4] == c.dataErrors,
            "the rows skipped are counted by kind");
  }

  // The own file: whole lines of 27 cells, read back by the menu's reader.
  const std::string text = own.str();
  long lines = 0;
  long tabs = 0;
  for (char ch : text) {
    lines += ch == '\n';
    tabs += ch == '\t';
  }
  Require(lines == written + 1 && tabs == numAnalysedFields * lines,
          "the own file has whole lines of 27 cells");
  // A row whose values all round to 0 in 15 characters is one that the
  // menu's reader skips as holding no analysis.
  Require(AnalysesReadBack(text) == withValues,
          "the menu's reader reads back every analysis with a value");
  return 0;
}
