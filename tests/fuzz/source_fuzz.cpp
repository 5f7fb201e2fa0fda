// Feeds arbitrary bytes to the analysis source that every face but the
// menu reads through, as the whole text of a file (the last byte chooses
// the format and the iron rule), and steps through it to the end.
//
// Every analysis must have finite values from 0 to 100 wt % in every field,
// and, from a delimited file, SiO2 above 0 (the program's own format names
// a line without SiO2, as the menu does), and is then named as the command
// line names it, its norm balanced or reported (CheckedPELORAN); every data
// error must name a line; a source must end, after a data error too: past
// as many steps as the text has bytes and lines, it has looped.  Anything
// else counts as a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/batch.h"
#include "engine/import/analysis_source.h"
#include "tests/fuzz/invariants.h"

namespace {

using peloran_import::AnalysisSourceOfText;
using peloran_import::InputFormat;
using peloran_import::IronRule;
using peloran_import::SourcedAnalysis;
using peloran_import::SourceOptions;
using peloran_import::StepKind;

// The options that the choice byte stands for.
SourceOptions OptionsOf(std::uint8_t choice) {
  static constexpr SourceOptions::Format kFormats[] = {
      SourceOptions::Format::kAuto, SourceOptions::Format::kPeloran,
      SourceOptions::Format::kDelimited};
  static constexpr IronRule kRules[] = {
      IronRule::kLeMaitreVolcanic, IronRule::kMiddlemost, IronRule::kMeasured};
  SourceOptions options;
  options.format = kFormats[choice % 3];
  options.iron.rule = kRules[(choice / 3) % 3];
  options.iron.adjustAll = (choice / 9) % 2 == 1;
  return options;
}

void RequireSound(const SourcedAnalysis& analysis, bool delimited) {
  Require(!delimited || analysis.oxide.named.SiO2 > 0,
          "an analysis of a delimited file has SiO2");
  RequireWithinWtPercent(analysis.oxide,
                         "every value of an analysis is from 0 to 100 wt %");
  Require(analysis.line >= 1, "an analysis names its line");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(&Console());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const SourceOptions options = OptionsOf(data[size - 1]);
  std::string text(reinterpret_cast<const char*>(data), size - 1);
  auto source = AnalysisSourceOfText(std::move(text), "fuzz.txt", options);
  source->Start();
  // No file can hold more steps than it has bytes, and one more for its
  // end.
  const std::size_t mostSteps = size + 2;
  SourcedAnalysis analysis;
  // Names each analysis without tables, for its norm.
  CheckedPELORAN engine;
  for (std::size_t step = 0;; ++step) {
    Require(step <= mostSteps, "a source ends");
    const auto found = source->Next(analysis);
    if (found.kind == StepKind::kEnd) break;
    if (found.kind == StepKind::kAnalysis) {
      RequireSound(analysis, source->Format() == InputFormat::kDelimited);
      NameOneAnalysis(engine, analysis.specimen, analysis.oxide, kWaterCO2Free,
                      kCO2AsNaCarb);
    }
    if (found.kind == StepKind::kDataError) {
      Require(found.error != nullptr && found.error->line >= 0,
              "a data error names its line");
      if (found.error->endsFile || found.error->unusable || found.inHeader) {
        break;
      }
    }
  }
  return 0;
}
