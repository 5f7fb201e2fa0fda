// The parts of a delimited file: read part by part, each by a source that
// shares the header of the whole file, a file gives the steps and the
// counts that the whole file gives, whatever the size of the parts, and a
// part never ends inside a quoted cell or between rows of one sample.

#include "engine/import/delimited_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis_file.h"

namespace peloran_import {
namespace {

// One step of a source, as a line of text to compare.
std::string Describe(RowStatus status, SkipKind kind, const ImportedAnalysis& a,
                     const DataError& error) {
  if (status == RowStatus::kAnalysis) {
    return std::to_string(a.line) + " " + a.name + " " +
           std::to_string(a.oxide.named.SiO2) + " " +
           std::to_string(a.oxide.named.FeO) +
           (a.kept.empty() ? "" : " " + a.kept.front()) +
           (a.cutShort ? " cut short" : "");
  }
  if (kind == SkipKind::kDataError) return error.Describe();
  return "skipped " + std::to_string(static_cast<int>(kind)) + " " + a.name;
}

// Every step of source until its end.
void ReadSteps(DelimitedSource& source, std::vector<std::string>& steps) {
  ImportedAnalysis a;
  SkipKind kind = SkipKind::kNone;
  DataError error;
  for (RowStatus status;
       (status = source.Next(a, kind, error)) != RowStatus::kEnd;) {
    steps.push_back(Describe(status, kind, a, error));
  }
}

// The counts as one line of text.
std::string CountsText(const DelimitedSource& source) {
  const ImportCounts& c = source.Counts();
  std::string text =
      std::to_string(c.rows) + " " + std::to_string(c.analyses) + " " +
      std::to_string(c.noMajorOxide) + " " + std::to_string(c.summaryRows) +
      " " + std::to_string(c.dataErrors) + " " + std::to_string(c.footerLine) +
      " " + std::to_string(c.mergedSamples) + " " +
      std::to_string(c.mergedRows) + " " + std::to_string(c.conflicts[0]) +
      " " + std::to_string(c.iron.split);
  for (const ColumnInfo& column : source.Columns()) {
    text += " " + std::to_string(column.counts.numbers) + "/" +
            std::to_string(column.counts.belowDetection);
  }
  return text;
}

DelimitedSource::Options KeepingLocation() {
  DelimitedSource::Options options;
  options.keepColumns = {"LOCATION"};
  return options;
}

// The whole file read at once.
struct WholeRead {
  std::vector<std::string> steps;
  std::string counts;
};

WholeRead ReadWhole(const std::string& text,
                    const DelimitedSource::Options& options = {}) {
  AnalysisFile input;
  input.ReadFrom(text);
  DelimitedSource source(options);
  source.Attach(input, "f.csv");
  WholeRead read;
  ReadSteps(source, read.steps);
  read.counts = CountsText(source);
  return read;
}

// The file read in parts of at least wanted bytes, cut as its bytes come
// in, step bytes at a time.
WholeRead ReadInParts(const std::string& text, std::size_t wanted,
                      std::size_t step, std::vector<std::string>& parts,
                      const DelimitedSource::Options& options = {}) {
  AnalysisFile input;
  input.ReadFrom(text);
  DelimitedSource whole(options);
  whole.Attach(input, "f.csv");
  DataError error;
  EXPECT_TRUE(whole.ReadHeader(error)) << error.Describe();
  DelimitedCuts cuts(whole, whole.GiveBackUnread());
  std::string rest;
  for (int c = input.Get(); c != EOF; c = input.Get()) rest += char(c);
  WholeRead read;
  std::string bytes;
  long line = cuts.NextLine();
  const auto readPart = [&](const std::string& part) {
    parts.push_back(part);
    const auto source = DelimitedSource::PartOf(whole, parts.back(), line);
    ReadSteps(*source, read.steps);
    whole.AddPartCounts(source->CountsOfPart());
    line = cuts.NextLine();
  };
  for (std::size_t at = 0; at < rest.size(); at += step) {
    bytes += rest.substr(at, step);
    while (const std::size_t cut = cuts.Cut(bytes, wanted)) {
      readPart(bytes.substr(0, cut));
      bytes.erase(0, cut);
    }
  }
  readPart(bytes);
  read.counts = CountsText(whole);
  return read;
}

// A small export with every awkward row: quoted names with the delimiter,
// doubled quotes and line ends of each kind inside, quotes where RFC 4180
// puts none, the rows of one sample by two methods (an empty row between
// two of them), a cell that is no number, a summary row, a row without
// SiO2, a quoted note of several lines, and a last row cut short.
std::string AwkwardExport() {
  std::string text =
      "SAMPLE NAME,LOCATION,METHOD,SIO2(WT%),FEO(WT%),MGO(WT%),NOTE\r\n";
  const char* const rows[] = {
      "\"A, one\",\"L1\",XRF,50.1,9,7,\r\n",
      "\"A, one\",\"L1\",ICP,50.3,,7.2,\r\n",
      "B,L2,XRF,48,10,8,\"a note\nof two lines\"\r\n",
      ",,,\r\n",
      "B,L2,ICP,,10.5,,\r\n",
      "\"C \"\"quoted\"\"\",L3,XRF,51,8,6,\r\n",
      "D 5\" core,L4,XRF,52,8,6,\r\n",
      "\"E\"tail,L5,XRF,4x,8,6,\r\n",
      "\"F\rold\",L6,XRF,53,8,6,\r\n",
      "Average,,,50,9,7,\r\n",
      "G,L7,XRF,,,,\r\n",
      "\"H\",\"L8\",XRF,54,8,6,\"\"\r\n",
      "\"H\",\"L8\",ICP,54.2,8,6,\"\"\r\n",
  };
  for (int round = 0; round < 6; ++round) {
    for (const char* row : rows) {
      // Each round's samples are others; the empty and the summary rows
      // stay as they are.
      std::string r = row;
      if (r[0] != ',' && r.rfind("Average", 0) != 0) {
        r.insert(1, std::to_string(round));
      }
      text += r;
    }
  }
  return text + "\"last\",L9,XRF,55";
}

TEST(DelimitedParts, EveryPartSizeGivesWhatTheWholeFileGives) {
  const std::string text = AwkwardExport();
  const WholeRead whole = ReadWhole(text, KeepingLocation());
  ASSERT_GT(whole.steps.size(), 40u);
  for (std::size_t wanted : {1, 7, 40, 64, 65, 100, 130, 257, 1000}) {
    for (std::size_t step : {1, 13, 4096}) {
      std::vector<std::string> parts;
      const WholeRead inParts =
          ReadInParts(text, wanted, step, parts, KeepingLocation());
      SCOPED_TRACE("parts of " + std::to_string(wanted) + " bytes, read " +
                   std::to_string(step) + " at a time");
      EXPECT_GT(parts.size(), wanted < 500 ? 3u : 1u);
      EXPECT_EQ(inParts.steps, whole.steps);
      EXPECT_EQ(inParts.counts, whole.counts);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A part ends before a row of another sample only: the rows of one sample
// that a method column tells apart stay in one part, even with an empty
// row between them; without a method column any row end will do.
TEST(DelimitedParts, TheRowsOfOneSampleStayTogether) {
  const std::string header = "SAMPLE NAME,METHOD,SIO2(WT%)\n";
  std::string rows;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "S" + std::to_string(i);
    rows +=
        name + ",XRF,50\n" + name + ",ICP,51\n" + (i % 3 == 0 ? ",,\n" : "");
  }
  std::vector<std::string> parts;
  ReadInParts(header + rows, 20, 4096, parts);
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    // The first row of the next part opens with a sample of its own.
    const std::string next = parts[k + 1].substr(0, parts[k + 1].find(','));
    EXPECT_EQ(parts[k].find(next + ","), std::string::npos)
        << "part " << k << " holds a row of " << next;
  }
}

// The rest of the file is one part from a stray quote on (the reader's
// bounds then decide the rows) and from the footer of an export (which
// ends the data).
TEST(DelimitedParts, AStrayQuoteOrTheFooterEndsTheCuts) {
  const std::string header = "SAMPLE NAME,SIO2(WT%)\n";
  std::string rows;
  for (int i = 0; i < 200; ++i) rows += "S" + std::to_string(i) + ",50\n";
  for (const std::string& stop :
       {std::string("\"stray,50\n"), std::string("REFERENCES,\n")}) {
    std::vector<std::string> parts;
    const std::string text = header + rows + stop + rows;
    const WholeRead inParts = ReadInParts(text, 30, 4096, parts);
    EXPECT_EQ(inParts.steps, ReadWhole(text).steps);
    EXPECT_NE(parts.back().find(stop), std::string::npos) << stop;
    EXPECT_GT(parts.back().size(), rows.size()) << stop;
  }
}

}  // namespace
}  // namespace peloran_import
