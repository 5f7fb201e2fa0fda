// Specimen names and numbers as they go into an SVG file.

#include "engine/diagram/svg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XmlTextTest, EveryNameBecomesWellFormedUtf8) {
  static const struct {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain", "BHVO-2 basalt = Basalt (B)", "BHVO-2 basalt = Basalt (B)"},
      {"markup", "a<b & c>d \"q\" 'r'",
       "a&lt;b &amp; c&gt;d &quot;q&quot; &apos;r&apos;"},
      {"UTF-8 kept", "Piton de la Fournaise, R\xC3\xA9union",
       "Piton de la Fournaise, R\xC3\xA9union"},
      {"Latin-1 converted", "R\xE9union \xB1 2", "R\xC3\xA9union \xC2\xB1 2"},
      {"truncation mark of a long amended name", "name = Basal\xC9",
       "name = Basal\xC3\x89"},
      {"UTF-8 cut short", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82"},
      {"overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate half", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"four-byte character", "\xF0\x9F\x8C\x8B", "\xF0\x9F\x8C\x8B"},
      {"control characters", std::string("a\0b\x01\x1F\tc", 7),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD\tc"},
      {"not a character", "\xEF\xBF\xBF", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(diagram::XmlText(c.bytes), c.text) << c.what;
  }
}

TEST(AppendNumberTest, ShortestFixedNotationWithAPoint) {
  static const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {12.5, 2, "12.5"},         {12.0, 2, "12"},     {-0.001, 2, "0"},
      {3.14159, 2, "3.14"},      {100, 0, "100"},     {1e6, 0, "1000000"},
      {0.000125, 6, "0.000125"}, {-7.25, 2, "-7.25"},
  };
  for (const auto& c : cases) {
    std::string out;
    diagram::AppendNumber(out, c.value, c.decimals);
    EXPECT_EQ(out, c.text) << c.value;
  }
}

}  // namespace
