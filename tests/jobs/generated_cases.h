// Generated analysis files for the tests of the batch on several threads:
// random sizes around a small block size so that the blocks split often,
// LF and CR LF, skipped lines, lines holding only a name, long names,
// headers with ignored columns, lines longer than many blocks, last lines
// without a line break and data errors at random rows, each with a random
// choice of tables and options.  The same seed always gives the same case.
#ifndef PELORAN_TESTS_JOBS_GENERATED_CASES_H_
#define PELORAN_TESTS_JOBS_GENERATED_CASES_H_

#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/peloran.h"

// ---------------------------------------------------------------------------
// Generated files.

// Compositions (weight %, SiO2 .. K2O) around which the analyses scatter:
// basalt, andesite, rhyolite, nephelinite, picrite, phonolite, boninite.
constexpr int kMajors = 10;
constexpr double kTemplates[][kMajors] = {
    {49.6, 2.73, 13.44, 1.5, 9.8, 0.17, 7.26, 11.4, 2.22, 0.51},
    {59.1, 1.05, 17.0, 2.5, 3.8, 0.1, 1.8, 5.15, 4.2, 2.9},
    {74.2, 0.2, 13.1, 0.8, 1.0, 0.05, 0.2, 0.9, 4.1, 4.6},
    {39.5, 2.9, 11.2, 5.1, 7.8, 0.2, 12.5, 14.1, 4.4, 1.2},
    {44.0, 0.6, 7.9, 2.0, 9.5, 0.18, 27.0, 6.0, 0.9, 0.2},
    {56.2, 0.6, 20.1, 2.3, 1.5, 0.2, 0.5, 1.9, 9.4, 5.4},
    {55.0, 0.3, 12.0, 1.0, 7.0, 0.15, 10.5, 8.0, 1.5, 0.5},
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];

// Cells that end the run with a data error, and the texts that follow a
// value cell to make one: a bad number, a value too long, a lone carriage
// return, a surplus cell too long.
constexpr const char* kBadCells[] = {"1,5", "-3", "12a", "1.2.3",
                                     "1234567890123456"};

// The longest generated file, in bytes: some 400 analyses.
constexpr std::size_t kLongFileBytes = 80000;

// How the tables of a run are chosen and named.
struct RunPlan {
  std::string tables;  // letters in file-number order
  ERecalculate recalcMode = kWaterCO2Free;
  ECO2Usage CO2usage = kCO2AsCaMgFeCarb;
  int verticalColumns = numTableCols;
  bool verticalPrintAll = false;
};

// One generated case: the file's bytes, its tables and the sharing.
struct GeneratedCase {
  std::string bytes;
  RunPlan plan;
  std::size_t blockBytes = 0;
  int blocksInFlight = 0;
};

class CaseGenerator {
 public:
  explicit CaseGenerator(unsigned seed) : random_(seed) {}

  GeneratedCase Make() {
    GeneratedCase made;
    made.blockBytes = 256 + Below(4096);
    made.blocksInFlight = Chance(0.3) ? 1 + Below(3) : 0;
    made.plan = MakePlan();
    crlf_ = Chance(0.4);
    longLines_ = Chance(0.05);
    mixedBreaks_ = Chance(0.1);
    // Now and then a file long enough for the progress lines, which come
    // every 200 analyses.
    const std::size_t size =
        Chance(0.1) ? Below(kLongFileBytes) : Below(4 * made.blockBytes + 1);
    std::string& bytes = made.bytes;
    if (Chance(0.6)) bytes += HeaderLine();
    const bool withError = Chance(0.35);
    const std::size_t errorAt = withError ? Below(size + 1) : size + 1;
    bool errorWritten = false;
    int line = 0;
    while (bytes.size() < size) {
      if (!errorWritten && bytes.size() >= errorAt) {
        bytes += BadLine(line++);
        errorWritten = true;
        continue;
      }
      bytes += DataLine(line++);
    }
    if (Chance(0.3)) EndWithoutBreak(bytes);
    return made;
  }

 private:
  bool Chance(double p) {
    return std::uniform_real_distribution<>(0, 1)(random_) < p;
  }
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  double Uniform(double a, double b) {
    return std::uniform_real_distribution<>(a, b)(random_);
  }

  RunPlan MakePlan() {
    RunPlan plan;
    static const char* const kTableSets[] = {"H",  "S",  "V",  "SVH", "HVS",
                                             "VH", "SH", "HS", "V",   "SVH"};
    plan.tables = kTableSets[Below(std::size(kTableSets))];
    plan.recalcMode = static_cast<ERecalculate>(1 + Below(3));
    plan.CO2usage = static_cast<ECO2Usage>(1 + Below(3));
    if (Chance(0.4)) {
      plan.verticalColumns = 1 + static_cast<int>(Below(numTableCols));
      plan.verticalPrintAll = Chance(0.5);
    }
    return plan;
  }

  std::string Break() {
    const bool crlf = mixedBreaks_ ? Chance(0.5) : crlf_;
    return crlf ? "\r\n" : "\n";
  }

  // A header that names the fields in field order or shuffled, sometimes
  // with a column the reader ignores (with its warning).
  std::string HeaderLine() {
    std::vector<std::string> names;
    for (int i = 0; i < numAnalysedFields; ++i) names.push_back(oNames[i].name);
    columns_ = numAnalysedFields;
    if (Chance(0.3)) {
      names.resize(kMajors + Below(numAnalysedFields - kMajors));
      columns_ = static_cast<int>(names.size());
    }
    if (Chance(0.3)) names.push_back("Total");
    std::string line = "Specimen";
    for (const std::string& name : names) line += "\t" + name;
    return line + Break();
  }

  std::string Value(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(Below(4)),
                  value < 0 ? 0 : value);
    return text;
  }

  std::string Name(int line) {
    if (Chance(0.03)) return std::string(230 + Below(40), 'n');
    return "R" + std::to_string(line);
  }

  std::string DataLine(int line) {
    if (longLines_ && Chance(0.05)) return LongLine(line);
    const double kind = Uniform(0, 1);
    if (kind < 0.04) return Break();                            // empty
    if (kind < 0.07) return Name(line) + "\t0\t\t0" + Break();  // skipped
    if (kind < 0.09) return Name(line) + Break();               // name only
    const double* base = kTemplates[Below(kTemplateCount)];
    std::string text = Name(line);
    const int cells =
        Chance(0.1) ? 1 + static_cast<int>(Below(numOxides + 3)) : columns_;
    for (int c = 0; c < cells; ++c) {
      text += '\t';
      if (c < kMajors) {
        text += Value(base[c] * Uniform(0.8, 1.2));
      } else if (Chance(0.3)) {
        text += Value(Uniform(0, 2));
      }
    }
    return text + Break();
  }

  // An analysis followed by notes in many columns, longer than some
  // blocks, which the parallel loop leaves to the batch loop.
  std::string LongLine(int line) {
    std::string text = DataLine(line);
    const std::size_t end = text.find_first_of("\r\n");
    std::string notes(numOxides - columns_ + 1, '\t');
    const std::size_t cells = 40 + Below(1600);
    for (std::size_t c = 0; c < cells; ++c)
      notes += std::string(50, 'z') + '\t';
    text.insert(end, notes);
    return text;
  }

  std::string BadLine(int line) {
    std::string text = DataLine(line);
    const std::size_t end = text.find_first_of("\r\n");
    const std::size_t kind = Below(4);
    if (kind == 0) {
      text.insert(end,
                  std::string("\t") + kBadCells[Below(std::size(kBadCells))]);
    } else if (kind == 1) {
      text.insert(end, "\t5\rx");
    } else if (kind == 2) {
      text.insert(end, std::string(numOxides + 1, '\t') + std::string(70, 'x'));
    } else {
      text =
          Name(line) + "\t" + kBadCells[Below(std::size(kBadCells))] + Break();
    }
    return text;
  }

  // Removes the last line break, or adds a last line without one.
  void EndWithoutBreak(std::string& bytes) {
    if (Chance(0.5)) {
      while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) {
        bytes.pop_back();
      }
    } else {
      bytes += Chance(0.5) ? "last" : "last\t0.05";
    }
  }

  std::mt19937 random_;
  bool crlf_ = false;
  bool mixedBreaks_ = false;
  bool longLines_ = false;
  int columns_ = numOxides;
};

#endif  // PELORAN_TESTS_JOBS_GENERATED_CASES_H_
