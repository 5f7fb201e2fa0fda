// Speed of the importer of delimited files against the program's own
// reader, on the same generated analyses.
//
//   import_bench COUNT FOLDER [RUNS]
//
// Writes COUNT analyses of the benchmark mix as the program's own
// tab-delimited file and as a GEOROC-like precompiled file (every cell
// quoted, CR line ends, a trailing comma, text columns with reference
// numbers, upper-case labels with units, traces in ppm, isotopes, and every
// other analysis with FEOT only, which the importer splits), into FOLDER.
// Then reads each file RUNS times (default 5), in turn, after one unmeasured
// read of each to bring both into the page cache, and prints the median
// time, the analyses per second and the ratio of the two.  The files are
// removed at the end.  The figures are reported, never judged here.  With
// RUNS 0 the two files are written and kept, and nothing is timed, for the
// whole-program ratios (ratios.sh): FOLDER/import_bench_own.txt and
// FOLDER/import_bench_georoc.csv.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/analysis_mix.h"
#include "engine/import/delimited.h"
#include "engine/peloran.h"
#include "engine/reports.h"

namespace {

// Text columns before the analysis, as a GEOROC precompiled file has them.
constexpr const char* kTextColumns[] = {
    "CITATIONS",    "TECTONIC SETTING", "LOCATION",
    "LATITUDE MIN", "LONGITUDE MIN",    "SAMPLE NAME",
    "ROCK NAME",    "ROCK TYPE",        "MATERIAL"};
// The weight % columns, each the own file's field of that index (-1: a
// column left empty, as most rows of a database leave it).
constexpr struct {
  const char* label;
  int field;
} kWeightColumns[] = {
    {"SIO2(WT%)", 0},   {"TIO2(WT%)", 1},  {"B2O3(WT%)", -1}, {"AL2O3(WT%)", 2},
    {"CR2O3(WT%)", -1}, {"FE2O3(WT%)", 3}, {"FEO(WT%)", 4},   {"FEOT(WT%)", -2},
    {"CAO(WT%)", 7},    {"MGO(WT%)", 6},   {"MNO(WT%)", 5},   {"NIO(WT%)", -1},
    {"K2O(WT%)", 9},    {"NA2O(WT%)", 8},  {"P2O5(WT%)", 10}, {"H2O(WT%)", -1},
    {"H2OP(WT%)", 11},  {"H2OM(WT%)", 12}, {"CO2(WT%)", 13},  {"F(WT%)", 23},
    {"CL(WT%)", 24},    {"S(WT%)", 25},    {"LOI(WT%)", -1}};
// The trace columns in ppm of the element: field, element / oxide.
constexpr struct {
  const char* label;
  int field;
  double elementPerOxide;
} kPpmColumns[] = {{"V(PPM)", 17, atWt_V / molWt_V2O3},
                   {"CR(PPM)", 16, atWt_Cr / molWt_Cr2O3},
                   {"CO(PPM)", 19, atWt_Co / molWt_CoO},
                   {"NI(PPM)", 18, atWt_Ni / molWt_NiO},
                   {"RB(PPM)", 22, atWt_Rb / molWt_Rb2O},
                   {"SR(PPM)", 21, atWt_Sr / molWt_SrO},
                   {"ZR(PPM)", 15, atWt_Zr / molWt_ZrO2},
                   {"BA(PPM)", 20, atWt_Ba / molWt_BaO}};
constexpr const char* kIsotopeColumns[] = {"SR87_SR86", "ND143_ND144",
                                           "UNIQUE_ID"};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  std::string cell;
  while (std::getline(in, cell, '\t')) cells.push_back(cell);
  while (cells.size() < numAnalysedFields + 1) cells.emplace_back();
  return cells;
}

void Quoted(std::FILE* out, const std::string& text) {
  std::fprintf(out, "\"%s\",", text.c_str());
}

// The GEOROC-like file of the analyses of the own file.
void WriteGeorocLike(const std::string& ownPath, const std::string& path) {
  std::ifstream own(ownPath);
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!own || out == nullptr) std::abort();
  for (const char* label : kTextColumns) Quoted(out, label);
  for (const auto& c : kWeightColumns) Quoted(out, c.label);
  for (const auto& c : kPpmColumns) Quoted(out, c.label);
  for (const char* label : kIsotopeColumns) Quoted(out, label);
  std::fputc('\r', out);
  std::string line;
  std::getline(own, line);  // the header
  char number[64];
  for (long k = 1; std::getline(own, line); ++k) {
    const std::vector<std::string> cells = SplitTabs(line);
    const std::string ref = " [" + std::to_string(19000 + k % 997) + "]";
    Quoted(out, ref.substr(1));
    Quoted(out, "ARCHEAN CRATON (INCLUDING GREENSTONE BELTS)");
    Quoted(out, "ZIMBABWE CRATON_ARCHEAN / BELINGWE GREENSTONE BELT");
    Quoted(out, "-20.5");
    Quoted(out, "29.9");
    Quoted(out, cells[0] + ref);
    Quoted(out, "BASALT" + ref);
    Quoted(out, "VOL");
    Quoted(out, "WR" + ref);
    // Every other analysis with both iron oxides gives total iron only.
    const bool totalOnly = k % 2 == 0 && !cells[4].empty() && !cells[5].empty();
    for (const auto& c : kWeightColumns) {
      std::string text = c.field >= 0 ? cells[c.field + 1] : "";
      if (totalOnly && (c.field == 3 || c.field == 4)) text.clear();
      if (c.field == -2 && totalOnly) {
        const double feot =
            std::atof(cells[5].c_str()) +
            std::atof(cells[4].c_str()) * molWt_FeO / molWt_Fe2O3;
        std::snprintf(number, sizeof number, "%.4f", feot);
        text = number;
      }
      Quoted(out, text);
    }
    for (const auto& c : kPpmColumns) {
      std::string text;
      if (!cells[c.field + 1].empty()) {
        const double ppm =
            std::atof(cells[c.field + 1].c_str()) * 1e4 * c.elementPerOxide;
        std::snprintf(number, sizeof number, "%.1f", ppm);
        text = number;
      }
      Quoted(out, text);
    }
    Quoted(out, "0.70321");
    Quoted(out, "");
    Quoted(out, std::to_string(1000000 + k));
    std::fputc('\r', out);
  }
  std::fclose(out);
}

using Clock = std::chrono::steady_clock;

// Seconds to read every analysis of the own file with the menu's reader.
double ReadOwn(const std::string& path, long& analyses) {
  const Clock::time_point start = Clock::now();
  PELORAN pel;
  if (!pel.OpenInputFile(path.c_str())) std::abort();
  for (;;) {
    pel.Init();
    pel.ReadTabDelimitedRow();
    if (pel.EndOfFile()) break;
  }
  analyses = pel.inputRecRead;
  pel.CloseInputFile();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds to read every analysis of the GEOROC-like file with the importer.
double ReadImported(const std::string& path, long& analyses) {
  const Clock::time_point start = Clock::now();
  peloran_import::DelimitedSource source({});
  std::string error;
  if (!source.Open(path, error)) std::abort();
  peloran_import::ImportedAnalysis a;
  peloran_import::SkipKind kind;
  peloran_import::DataError dataError;
  double checksum = 0;
  for (;;) {
    const peloran_import::RowStatus status = source.Next(a, kind, dataError);
    if (status == peloran_import::RowStatus::kEnd) break;
    if (status != peloran_import::RowStatus::kAnalysis) std::abort();
    checksum += a.oxide.named.SiO2;
  }
  analyses = source.Counts().analyses;
  if (!(checksum > 0)) std::abort();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

long FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: import_bench COUNT FOLDER [RUNS]\n";
    return 2;
  }
  const long count = std::atol(argv[1]);
  const std::string folder = argv[2];
  const int runs = argc == 4 ? std::atoi(argv[3]) : 5;
  // The own reader's progress lines and summary are discarded.
  std::ostream reports(nullptr);
  SetReportStream(reports);

  const std::string ownPath = folder + "/import_bench_own.txt";
  const std::string georocPath = folder + "/import_bench_georoc.csv";
  std::FILE* own = std::fopen(ownPath.c_str(), "w");
  if (own == nullptr || !WriteAnalysisFile(own, count)) return 1;
  std::fclose(own);
  WriteGeorocLike(ownPath, georocPath);
  if (runs == 0) return 0;

  long ownAnalyses = 0;
  long importedAnalyses = 0;
  ReadOwn(ownPath, ownAnalyses);
  ReadImported(georocPath, importedAnalyses);
  std::vector<double> ownTimes, importTimes;
  for (int r = 0; r < runs; ++r) {
    ownTimes.push_back(ReadOwn(ownPath, ownAnalyses));
    importTimes.push_back(ReadImported(georocPath, importedAnalyses));
  }
  const double ownTime = Median(ownTimes);
  const double importTime = Median(importTimes);
  std::printf("Reading %ld analyses, median of %d runs in turn\n", count, runs);
  std::printf("  %-34s %8s %8s %10s %12s\n", "", "MB", "analyses", "time s",
              "analyses/s");
  std::printf("  %-34s %8.1f %8ld %10.3f %12.0f\n", "own reader, tab-delimited",
              FileBytes(ownPath) / 1e6, ownAnalyses, ownTime,
              ownAnalyses / ownTime);
  std::printf("  %-34s %8.1f %8ld %10.3f %12.0f\n", "importer, GEOROC-like",
              FileBytes(georocPath) / 1e6, importedAnalyses, importTime,
              importedAnalyses / importTime);
  std::printf("  importer speed / own reader speed: %.2f (target 0.50)\n",
              (importedAnalyses / importTime) / (ownAnalyses / ownTime));
  std::remove(ownPath.c_str());
  std::remove(georocPath.c_str());
  return 0;
}
