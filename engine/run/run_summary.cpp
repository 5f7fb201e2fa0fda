// The exit status and the summary texts of one file's run.

#include "engine/run/run_summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/run/reports.h"

int ExitStatusOf(RunEnd end, const FileSummary& summary) {
  switch (end) {
    case RunEnd::kAllRead:
      // A file that gave nothing to name is no success for a script either.
      return summary.refusedLines > 0 || summary.named == 0 ? kExitDataError
                                                            : kExitAllNamed;
    case RunEnd::kDataError:
      return kExitDataError;
    default:
      return kExitUsage;
  }
}

bool DropsItsOutputs(RunEnd end) {
  return end == RunEnd::kWriteError || end == RunEnd::kEngineError ||
         end == RunEnd::kUsageError;
}

std::string DescribeCounts(const FileSummary& summary, const char* verb) {
  std::string text = Plural(summary.named, "analysis ", "analyses ") + verb;
  if (const long skipped = summary.SkippedLines(); skipped > 0) {
    std::vector<std::string> kinds;
    if (summary.emptyLines > 0) {
      kinds.push_back(std::to_string(summary.emptyLines) + " empty");
    }
    if (summary.zeroLines > 0) {
      kinds.push_back(std::to_string(summary.zeroLines) +
                      " with no value above zero");
    }
    if (summary.unreadLastLines > 0) {
      kinds.push_back(std::to_string(summary.unreadLastLines) +
                      " unended last line below 0.1 %");
    }
    text += "; " + Plural(skipped, "line", "lines") + " skipped (";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      text += (i > 0 ? ", " : "") + kinds[i];
    }
    text += ")";
  }
  if (summary.plutonic > 0) {
    text += "; " + Plural(summary.plutonic, "plutonic rock", "plutonic rocks") +
            " among them";
  }
  if (summary.metamorphic > 0) {
    text +=
        "; " +
        Plural(summary.metamorphic, "metamorphic rock", "metamorphic rocks") +
        " named as " +
        (summary.metamorphic == 1 ? "its volcanic protolith"
                                  : "their volcanic protoliths");
  }
  if (summary.nameOnlyLines > 0) {
    text += "; " + Plural(summary.nameOnlyLines, "line", "lines") +
            " with a name and no value, not named";
  }
  if (summary.unbalancedNorms > 0) {
    text += "; " + Plural(summary.unbalancedNorms, "norm", "norms") +
            " did not balance";
  }
  if (summary.refusedLines > 0) {
    text += "; " + Plural(summary.refusedLines, "line", "lines") + " refused";
  }
  if (summary.summaryRows > 0) {
    text += "; " + Plural(summary.summaryRows, "summary row", "summary rows") +
            " skipped:";
    for (std::size_t i = 0; i < summary.summaryLabels.size(); ++i) {
      text += (i > 0 ? ", " : " ") + summary.summaryLabels[i];
    }
  }
  return text;
}

std::string DescribeRootNames(const FileSummary& summary) {
  std::vector<std::pair<std::string, long>> names(summary.rootNames.begin(),
                                                  summary.rootNames.end());
  std::stable_sort(
      names.begin(), names.end(),
      [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [root, count] : names) {
    if (!text.empty()) text += ", ";
    text += (root.empty() ? std::string("(no name)") : root) + " " +
            std::to_string(count);
  }
  return text;
}

std::string CellsNotReadText(const FileSummary& summary) {
  if (summary.unreadCells == 0) return "";
  return Plural(summary.unreadCells, "cell", "cells") + " beyond the " +
         std::to_string(numOxides) + " value columns " +
         (summary.unreadCells == 1 ? "is" : "are") + " not read (on " +
         Plural(summary.unreadCellLines, "line", "lines") +
         (summary.unreadCellLines == 1 ? ", line " : ", from line ") +
         std::to_string(summary.firstUnreadCellLine) + ")";
}

void NoteNamedSummary(const FileRun& run, RunEnd end,
                      const std::string& written, Reporter& reporter) {
  const std::string& source = run.DisplayName();
  const FileSummary& summary = run.Summary();
  if (const std::string unread = CellsNotReadText(summary); !unread.empty()) {
    reporter.Warning(source, unread);
  }
  reporter.Note(source + ": " + DescribeCounts(summary, "named"));
  for (const std::string& note : run.Notes()) {
    reporter.Note(source + ": " + note);
  }
  if (end == RunEnd::kDataError) {
    reporter.Note(source + ": stopped at the data error: the tables hold the " +
                  Plural(summary.named, "analysis", "analyses") + " before it");
  }
  if (!written.empty()) reporter.Note(source + ": wrote " + written);
  if (!summary.rootNames.empty()) {
    reporter.Note(source + ": root names: " + DescribeRootNames(summary));
  }
}
