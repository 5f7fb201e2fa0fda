// The options that every face offers: each default word stands for the
// value that the options hold by default, so that no face can start from
// another default.

#include "engine/run_options.h"

#include <gtest/gtest.h>

#include "engine/diagram/tas_diagram.h"
#include "engine/import/iron.h"

namespace {

template <typename Value>
Value ValueOf(std::span<const OptionWord<Value>> words, std::string_view word) {
  Value value{};
  EXPECT_TRUE(FindOptionWord(words, word, value)) << word;
  return value;
}

TEST(RunOptionsTest, TheDefaultWordsAreTheDefaultValues) {
  const RunOptions defaults;
  EXPECT_EQ(ValueOf<ERecalculate>(kRecalcWords, kDefaultRecalc),
            defaults.recalcMode);
  EXPECT_EQ(ValueOf<ECO2Usage>(kCO2Words, kDefaultCO2), defaults.CO2usage);
  EXPECT_EQ(ValueOf<OnDataError>(kOnErrorWords, kDefaultOnError),
            defaults.onError);
  EXPECT_EQ(ValueOf<InputFormatChoice>(kInputFormatWords, kDefaultInputFormat),
            defaults.inputFormat);
  EXPECT_EQ(ValueOf<RockTypeChoice>(kRockTypeWords, kDefaultRockType),
            defaults.rockType);
  EXPECT_EQ(peloran_import::IronRuleName(defaults.iron), kDefaultIron);
  EXPECT_FALSE(defaults.iron.adjustAll);
  const diagram::DiagramOptions drawing;
  EXPECT_EQ(ValueOf<diagram::FieldLabels>(diagram::kFieldLabelWords,
                                          diagram::kDefaultFieldLabels),
            drawing.labels);
  EXPECT_EQ(ValueOf<diagram::DensityMode>(diagram::kDensityWords,
                                          diagram::kDefaultDensity),
            drawing.density);
}

TEST(RunOptionsTest, EveryIronWordIsARule) {
  for (std::string_view word : kIronWords) {
    const std::string text =
        word == "fe3-fraction=X" ? "fe3-fraction=0.2" : std::string(word);
    peloran_import::IronOptions options;
    std::string error;
    EXPECT_TRUE(peloran_import::ParseIronRule(text, options, error)) << error;
  }
}

}  // namespace
