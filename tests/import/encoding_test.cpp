// The encodings of analysis files, and the summary rows of spreadsheets.

#include "engine/import/encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/import/summary_rows.h"

namespace {

using peloran_import::DecodeUtf16;
using peloran_import::DetectTextEncoding;
using peloran_import::TextEncoding;

// The UTF-16 form of UTF-8-free text, one unit a character.
std::string Utf16(const std::string& text, bool lowFirst, bool bom) {
  std::string bytes = bom ? (lowFirst ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : text) {
    bytes += lowFirst ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

constexpr char kHeader[] = "Sample\tSiO2\tTiO2\r\nS1\t50\t1\r\n";

TEST(EncodingTest, Utf16IsToldByItsMarkOrItsNulBytes) {
  struct Case {
    std::string start;
    TextEncoding expected;
  };
  const Case cases[] = {
      {Utf16(kHeader, true, true), TextEncoding::kUtf16LE},
      {Utf16(kHeader, false, true), TextEncoding::kUtf16BE},
      {Utf16(kHeader, true, false), TextEncoding::kUtf16LE},
      {Utf16(kHeader, false, false), TextEncoding::kUtf16BE},
      {kHeader, TextEncoding::kBytes},
      {"\xEF\xBB\xBFSample,SiO2\n", TextEncoding::kBytes},  // UTF-8's mark
      {"Mt Etna \xE9t\xE9\tSiO2\n", TextEncoding::kBytes},  // Latin-1
      {std::string("S\0", 2), TextEncoding::kBytes},        // too short to tell
      {"", TextEncoding::kBytes},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectTextEncoding(c.start), c.expected) << c.start;
  }
}

TEST(EncodingTest, Utf16DecodesToItsUtf8Twin) {
  for (const bool lowFirst : {true, false}) {
    for (const bool bom : {true, false}) {
      const TextEncoding encoding =
          lowFirst ? TextEncoding::kUtf16LE : TextEncoding::kUtf16BE;
      EXPECT_EQ(DecodeUtf16(Utf16(kHeader, lowFirst, bom), encoding), kHeader);
    }
  }
  // "é" (U+00E9), "€" (U+20AC) and a character beyond the first plane
  // (U+1F30B, a volcano) by its surrogate pair; a lone surrogate and an odd
  // last byte.
  const std::string le("\xE9\x00\xAC\x20\x3C\xD8\x0B\xDF\x00\xD8\x41\x00\x42",
                       13);
  EXPECT_EQ(DecodeUtf16(le, TextEncoding::kUtf16LE),
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x8B\xEF\xBF\xBD"
            "A");
}

TEST(SummaryRowsTest, SpreadsheetSummaryLabelsInAnyCaseAndPunctuation) {
  for (const char* name :
       {"Total", "TOTAL", "total:", "Sum", "Average", "Mean", "Median",
        "Std. dev.", "St.Dev", "SD", "s.d.", "Min", "Max", "Count", " Mean ",
        "\"Average\"", "Maximum", "Minimum"}) {
    EXPECT_TRUE(peloran_import::IsSummaryRowName(name)) << name;
  }
  for (const char* name : {"BHVO-2", "Total-1", "Mean Hill basalt", "S", "N",
                           "", "Summit lava", "Max 3", "MI-4"}) {
    EXPECT_FALSE(peloran_import::IsSummaryRowName(name)) << name;
  }
  EXPECT_EQ(peloran_import::SummaryRowLabel(" \"Std. dev.\" "), "Std. dev.");
}

}  // namespace
