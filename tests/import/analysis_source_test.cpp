// The analysis source of either format, step by step: what each line of a
// small file gives, in the words every face reports, and the same analysis
// from the program's own file and from its delimited twin.

#include "engine/import/analysis_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace peloran_import {
namespace {

// What each step gave, one word a step: "A:name:line:flags" for an
// analysis, "S:kind" for a skipped line, "E:text" for a data error.
std::vector<std::string> Steps(AnalysisSource& source) {
  std::vector<std::string> steps;
  SourcedAnalysis analysis;
  for (;;) {
    const SourceStep step = source.Next(analysis);
    switch (step.kind) {
      case StepKind::kEnd:
        return steps;
      case StepKind::kAnalysis:
        steps.push_back("A:" + analysis.specimen + ":" +
                        std::to_string(analysis.line) + ":" +
                        FlagsText(analysis.flags));
        break;
      case StepKind::kSkipped:
        steps.push_back("S:" + std::to_string(static_cast<int>(step.skipped)) +
                        (step.summaryLabel.empty()
                             ? ""
                             : ":" + std::string(step.summaryLabel)));
        break;
      case StepKind::kDataError:
        steps.push_back("E:" + step.error->Describe());
        break;
    }
  }
}

std::vector<std::string> StepsOfText(const std::string& text,
                                     SourceOptions options = {}) {
  return Steps(*AnalysisSourceOfText(text, "f", options));
}

const std::string kHeader = "Name\tSiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tH2O+\n";
const std::string kBasalt = "49.6\t2.73\t13.44\t11.15\t7.26\t11.4\t0.3";
const std::string kSummary =
    std::to_string(static_cast<int>(SkippedKind::kSummaryRow));
const std::string kNameOnly =
    std::to_string(static_cast<int>(SkippedKind::kNameWithoutValue));
const std::string kZeros =
    std::to_string(static_cast<int>(SkippedKind::kNoValueAboveZero));

TEST(OwnFormatSource,
     GivesEachLineWithWhyItGaveNoAnalysisAndReadsOnAfterAnError) {
  const std::string text = kHeader + "A\t" + kBasalt + "\n" + "Total\t" +
                           kBasalt + "\n" + "Bare name\n" + "Zeros\t0\t0\n" +
                           "\n" + "B\t49.6\t1,5\n" + "C\t49.6\t2\t144\n" +
                           "D\t" + kBasalt + "\t3\n";
  const std::vector<std::string> expected = {
      "A:A:2:total iron-split",
      "S:" + kSummary + ":Total",
      "S:" + kNameOnly,
      "S:" + kZeros,
      "E:f:7:3: \"1,5\" is not a number (column TiO2)",
      "E:f:8:4: \"144\" is above 100 wt % (column Al2O3)",
      "A:D:9:total iron-split"};
  EXPECT_EQ(StepsOfText(text, {SourceOptions::Format::kAuto,
                               {IronRule::kLeMaitreVolcanic},
                               {}}),
            expected);
}

TEST(OwnFormatSource, CountsEveryLineByWhatItHeld) {
  OwnFormatSource source(IronOptions{});
  source.Reader().ReadText(kHeader + "A\t" + kBasalt + "\n\n\t0\n" + "Mean\t" +
                               kBasalt + "\nMean\t" + kBasalt +
                               "\nB\t1,5\nOnly a name\nC\t" + kBasalt,
                           "f");
  // A, the two summary rows, the refused line, the name and C.
  EXPECT_EQ(Steps(source).size(), 6u);
  const LineCounts& lines = source.Lines();
  EXPECT_EQ(lines.linesRead, 8);
  EXPECT_EQ(lines.emptyLines, 1);
  EXPECT_EQ(lines.zeroLines, 1);
  EXPECT_EQ(lines.summaryRows, 2);
  EXPECT_EQ(lines.summaryLabels, std::vector<std::string>{"Mean"});
  EXPECT_EQ(lines.nameOnlyLines, 1);
  EXPECT_EQ(lines.refusedLines, 1);
}

TEST(OwnFormatSource, EndsAtAHeaderWithoutSiO2AndAtALineWithoutEnd) {
  EXPECT_EQ(StepsOfText("Name\tTiO2\nA\t1\n"),
            std::vector<std::string>{
                "E:f: the header names no SiO2 column, so no rock can be "
                "named (its labels: \"TiO2\")"});
  const std::vector<std::string> steps =
      StepsOfText(kHeader + "A\t" + kBasalt + "\n" + "B" +
                  std::string(std::size_t{1} << 21, 'x') + "\t" + kBasalt +
                  "\nC\t" + kBasalt + "\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].rfind("E:f:3:1: the line is longer than 1 MiB", 0), 0u)
      << steps[1];
}

TEST(AnalysisSource, TheOwnFileAndItsDelimitedTwinGiveTheSameAnalysis) {
  const std::string own = kHeader + "A\t" + kBasalt + "\n";
  std::string csv = own;
  for (char& c : csv) {
    if (c == '\t') c = ',';
  }
  SourcedAnalysis fromOwn, fromCsv;
  auto ownSource = AnalysisSourceOfText(own, "f", {});
  auto csvSource = AnalysisSourceOfText(csv, "f", {});
  EXPECT_EQ(ownSource->Format(), InputFormat::kPeloran);
  EXPECT_EQ(csvSource->Format(), InputFormat::kDelimited);
  ASSERT_EQ(ownSource->Next(fromOwn).kind, StepKind::kAnalysis);
  ASSERT_EQ(csvSource->Next(fromCsv).kind, StepKind::kAnalysis);
  EXPECT_EQ(fromOwn.specimen, fromCsv.specimen);
  EXPECT_EQ(fromOwn.line, fromCsv.line);
  EXPECT_EQ(fromOwn.flags, fromCsv.flags);
  for (int i = 0; i < numAnalysedFields; ++i) {
    EXPECT_EQ(fromOwn.oxide.wt[i], fromCsv.oxide.wt[i]) << oNames[i].name;
  }
  EXPECT_EQ(ownSource->Next(fromOwn).kind, StepKind::kEnd);
  EXPECT_EQ(csvSource->Next(fromCsv).kind, StepKind::kEnd);
}

// The UTF-16 LE units of an ASCII text, without a byte-order mark.
std::string Utf16Le(const std::string& ascii) {
  std::string units;
  for (char c : ascii) units += std::string{c, '\0'};
  return units;
}

TEST(AnalysisSource, OpensAFileReadsUtf16AndSaysWhyAnotherCannotBeRead) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("analysis_source_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string utf8 = kHeader + "A\t" + kBasalt + "\n";
  const std::string utf16 = "\xff\xfe" + Utf16Le(utf8);
  const std::string path = (folder / "rocks.txt").string();
  std::ofstream(path, std::ios::binary) << utf16;
  SourceOptions measured;
  measured.iron.rule = IronRule::kMeasured;
  OpenedInput opened = OpenAnalysisSource(path, measured);
  ASSERT_NE(opened.source, nullptr) << opened.error.text;
  EXPECT_FALSE(opened.blank);
  EXPECT_EQ(opened.source->Encoding(), TextEncoding::kUtf16LE);
  EXPECT_EQ(Steps(*opened.source), std::vector<std::string>{"A:A:2:total"});
  // Why a file cannot be read, in words and as the system's reason.
  opened = OpenAnalysisSource((folder / "none").string(), {});
  EXPECT_EQ(opened.source, nullptr);
  EXPECT_EQ(opened.error.text, "cannot be read: No such file or directory");
  EXPECT_EQ(opened.error.systemError, ENOENT);
  EXPECT_FALSE(opened.error.opened);
  opened = OpenAnalysisSource(folder.string(), {});
  EXPECT_EQ(opened.error.text, "cannot be read: it is a folder");
  EXPECT_EQ(opened.error.systemError, EISDIR);
  std::filesystem::remove_all(folder);
}

TEST(AnalysisSource, OpenedFileIsBlankOrEndsAtALinePastItsBound) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("analysis_source_bound_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  constexpr std::size_t kBound = 1000;
  const std::string longLine(3 * kBound, 'x');
  struct Case {
    std::string text;
    bool blank;
    long lineOverBound;
  };
  const Case cases[] = {
      {"", true, 0},
      {"\n\r\n \t\n", true, 0},
      {"\n\n x", false, 0},
      {kHeader + "A\t" + kBasalt + "\n", false, 0},
      // Lines end at LF, CR LF and a CR alone.
      {kHeader + "A\r\nB\rC\n" + longLine + "\n", false, 5},
      // A blank file that goes on and on is no blank file.
      {std::string(3 * kBound, '\t'), false, 1},
      // UTF-16 is bounded by its bytes, before it is decoded whole.
      {"\xff\xfe" + Utf16Le(longLine), false, 1},
  };
  SourceOptions bounded;
  bounded.lineBoundBytes = kBound;
  const std::string path = (folder / "rocks.txt").string();
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    const OpenedInput opened = OpenAnalysisSource(path, bounded);
    ASSERT_NE(opened.source, nullptr) << opened.error.text;
    EXPECT_EQ(opened.blank, c.blank) << c.text.substr(0, 40);
    SourcedAnalysis analysis;
    while (opened.source->Next(analysis).kind != StepKind::kEnd) {
    }
    EXPECT_EQ(opened.source->Input().LineOverBound(), c.lineOverBound)
        << c.text.substr(0, 40);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace peloran_import
