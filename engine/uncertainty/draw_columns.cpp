// The draws' columns and summary lines.

#include "engine/uncertainty/draw_columns.h"

#include <cstdio>

#include "engine/number_format.h"

namespace uncertainty {

namespace {

void AppendShare(double share, std::string& row) {
  char number[kMaxFixed2Chars];
  row += ',';
  row.append(number, FormatFixed2(share, number));
}

}  // namespace

void AppendDrawCells(const NameConfidence& confidence, std::string& row) {
  AppendShare(confidence.pRoot, row);
  AppendShare(confidence.pQualifier, row);
  row += ',';
  row += confidence.altRoot;
  if (confidence.hasJensen) {
    AppendShare(confidence.pJensen, row);
  } else {
    row += ',';
  }
  if (confidence.hasAFM) {
    AppendShare(confidence.pAFM, row);
  } else {
    row += ',';
  }
  row += ',';
  row += confidence.ironRoots;
}

std::string PercentText(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", fraction * 100.0);
  std::string percent = text;
  while (percent.back() == '0') percent.pop_back();
  if (percent.back() == '.') percent.pop_back();
  return percent;
}

std::string HeldNamesNote(long uncertain, long named,
                          const DrawOptions& options) {
  return std::to_string(uncertain) + " of " + std::to_string(named) +
         (named == 1 ? " name" : " names") + " held in fewer than " +
         PercentText(options.confidence) + " % of " +
         std::to_string(options.draws) +
         (options.draws == 1 ? " draw" : " draws");
}

std::string OpenMarkerNote(const DrawOptions& options) {
  if (options.draws == 0) return "";
  return "open: name held in fewer than " + PercentText(options.confidence) +
         " % of " + std::to_string(options.draws) +
         (options.draws == 1 ? " draw" : " draws");
}

std::string IronSensitiveNote(long sensitive) {
  if (sensitive == 0) return "";
  return std::to_string(sensitive) +
         (sensitive == 1 ? " name changes" : " names change") +
         " with the iron rule (iron-sensitive)";
}

}  // namespace uncertainty
