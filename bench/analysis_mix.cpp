// The rock compositions of the benchmark analyses and their scatter.

#include "bench/analysis_mix.h"

#include <cstdlib>
#include <random>

namespace {

struct RockTemplate {
  const char* rock;
  double wt[numAnalysedFields];  // weight %, SiO2 .. S in record order
};

// A tholeiitic basalt, an andesite, a rhyolite, a nephelinite, a
// carbonated picrite, a trachyte and a phonolite.
constexpr RockTemplate kTemplates[] = {
    {"tholeiite", {49.6, 2.73, 13.44, 1.5,  9.8,  0.17, 7.26, 11.4, 2.22,
                   0.51, 0.27, 0.3,   0.1,  0.05, 0,    0.02, 0.04, 0.05,
                   0.02, 0.01, 0.02,  0.05, 0,    0.03, 0.01, 0.02}},
    {"andesite", {59.1, 1.05, 17.0, 2.5,  3.8,  0.1,  1.8,  5.15, 4.2,
                  2.9,  0.48, 0.8,  0.2,  0.1,  0,    0.03, 0,    0.02,
                  0,    0,    0.13, 0.07, 0.01, 0.04, 0.02, 0.01}},
    {"rhyolite",
     {74.2, 0.2, 13.1, 0.8, 1.0, 0.05, 0.2, 0.9,  4.1,  4.6,  0.03, 0.5, 0.1,
      0,    0,   0.02, 0,   0,   0,    0,   0.08, 0.01, 0.02, 0.05, 0.1, 0}},
    {"nephelinite", {39.5, 2.9,  11.2, 5.1,  7.8,  0.2, 12.5, 14.1, 4.4,
                     1.2,  1.1,  1.2,  0.3,  0.4,  0,   0.04, 0.05, 0.03,
                     0.03, 0.01, 0.1,  0.12, 0.01, 0.1, 0.03, 0.02}},
    {"picrite",
     {44.0, 0.6, 7.9,  2.0, 9.5,  0.18, 27.0, 6.0, 0.9,  0.2, 0.08, 1.5, 0.2,
      2.0,  0,   0.01, 0.3, 0.02, 0.15, 0.01, 0,   0.02, 0,   0.01, 0,   0.01}},
    {"trachyte", {62.5, 0.5, 17.6, 2.9,  1.6,  0.15, 0.4,  1.6, 6.3,
                  5.2,  0.1, 0.6,  0.2,  0.05, 0,    0.1,  0,   0.01,
                  0,    0,   0.05, 0.02, 0.02, 0.08, 0.05, 0.01}},
    {"phonolite",
     {56.2, 0.6, 20.1, 2.3, 1.5,  0.2, 0.5, 1.9,  9.4,  5.4,  0.1, 1.0, 0.2,
      0.1,  0,   0.1,  0,   0.01, 0,   0,   0.07, 0.15, 0.02, 0.1, 0.1, 0.02}},
};
constexpr int kNumTemplates = sizeof kTemplates / sizeof kTemplates[0];

// Every field is scattered by up to this fraction of its template value.
constexpr double kScatter = 0.2;

// The major oxides, SiO2 to K2O without MnO, are in every analysis; each
// other field is left out in about this share of the analyses, as if it had
// not been determined.
constexpr double kShareNotDetermined = 0.3;
constexpr int kMnOField = 5;
constexpr int kK2OField = 9;

bool IsMajor(int field) { return field <= kK2OField && field != kMnOField; }

// Draws one analysis; decimals, when given, receives the number of decimals
// that its laboratory reports for each field.
class AnalysisSource {
 public:
  explicit AnalysisSource(unsigned long seed) : engine_(seed) {}

  const RockTemplate& Next(SOxidepc& ox, int* decimals) {
    const RockTemplate& rock = kTemplates[pickRock_(engine_)];
    ox = {};
    for (int i = 0; i < numAnalysedFields; ++i) {
      const double value = rock.wt[i] * scatter_(engine_);
      const bool determined =
          IsMajor(i) || chance_(engine_) >= kShareNotDetermined;
      ox.wt[i] = determined ? value : 0;
      if (decimals != nullptr) decimals[i] = pickDecimals_(engine_);
    }
    return rock;
  }

 private:
  std::mt19937_64 engine_;
  std::uniform_int_distribution<int> pickRock_{0, kNumTemplates - 1};
  std::uniform_real_distribution<double> scatter_{1 - kScatter, 1 + kScatter};
  std::uniform_real_distribution<double> chance_{0, 1};
  std::uniform_int_distribution<int> pickDecimals_{2, 4};
};

}  // namespace

std::vector<SOxidepc> AnalysisMix(std::size_t count, unsigned long seed) {
  AnalysisSource source(seed);
  std::vector<SOxidepc> mix(count);
  for (SOxidepc& ox : mix) source.Next(ox, nullptr);
  return mix;
}

bool WriteAnalysisFile(std::FILE* out, long count, unsigned long seed) {
  std::fputs("Name", out);
  for (int i = 0; i < numAnalysedFields; ++i) {
    std::fprintf(out, "\t%s", oNames[i].name);
  }
  std::fputc('\n', out);
  AnalysisSource source(seed);
  for (long k = 1; k <= count; ++k) {
    SOxidepc ox;
    int decimals[numAnalysedFields];
    const RockTemplate& rock = source.Next(ox, decimals);
    std::fprintf(out, "Sample %07ld %s", k, rock.rock);
    for (int i = 0; i < numAnalysedFields; ++i) {
      if (ox.wt[i] == 0) {
        std::fputc('\t', out);
      } else {
        std::fprintf(out, "\t%.*f", decimals[i], ox.wt[i]);
      }
    }
    std::fputc('\n', out);
  }
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

std::string AnalysisFileText(long count, unsigned long seed) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  WriteAnalysisFile(out, count, seed);
  std::fclose(out);
  std::string file(text, size);
  std::free(text);
  return file;
}
