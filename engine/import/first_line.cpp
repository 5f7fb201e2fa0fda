// The first line: the reader a file needs, and the delimiter.

#include "engine/import/first_line.h"

#include <vector>

#include "engine/import/delimited.h"

namespace peloran_import {
namespace {

bool IsPlainNumber(std::string_view text) {
  const std::string copy(text);
  return IsPositiveNumber(copy.c_str());
}

}  // namespace

std::string ReadFirstLine(AnalysisFile& input) {
  std::string line;
  while (line.size() < kMaxFirstLineBytes) {
    const int c = input.Get();
    if (c == EOF) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      const int next = input.Get();
      if (next != EOF) line += static_cast<char>(next);
      break;
    }
  }
  return line;
}

InputFormat FormatOfFirstLine(std::string_view line) {
  if (line.empty()) return InputFormat::kPeloran;
  if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    return InputFormat::kDelimited;
  }
  // The line itself, without its end; a CR not followed by LF is a line
  // end the menu's reader refuses.
  std::string_view text = line;
  const std::size_t end = text.find_first_of("\r\n");
  if (end != std::string_view::npos) {
    if (text[end] == '\r' &&
        (end + 1 >= text.size() || text[end + 1] != '\n')) {
      return InputFormat::kDelimited;
    }
    text = text.substr(0, end);
  }
  if (text.find('"') != std::string_view::npos) return InputFormat::kDelimited;
  if (text.find('\t') == std::string_view::npos) {
    return text.find_first_of(",;") == std::string_view::npos
               ? InputFormat::kPeloran
               : InputFormat::kDelimited;
  }
  std::vector<std::string_view> cells;
  for (std::size_t start = 0;;) {
    const std::size_t tab = text.find('\t', start);
    cells.push_back(text.substr(start, tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (IsPlainNumber(cells[1])) return InputFormat::kPeloran;
  // A label that the menu's reader ignores with a warning ("Lab no.") keeps
  // the file its own; one that the importer reads as a field, as total iron
  // (a unit, a method, a synonym) or as the rock type that names a
  // plutonic rock under --rock-type auto does not.
  for (std::size_t i = 1; i < cells.size(); ++i) {
    if (cells[i].empty() || IsOwnLabel(cells[i])) continue;
    const ColumnUse use = MeaningOfLabel(cells[i]).use;
    if (use == ColumnUse::kField || use == ColumnUse::kTotalIronAsFeO ||
        use == ColumnUse::kTotalIronAsFe2O3 || use == ColumnUse::kRockType) {
      return InputFormat::kDelimited;
    }
  }
  return InputFormat::kPeloran;
}

InputFormat DetectInputFormat(AnalysisFile& input) {
  const std::string line = ReadFirstLine(input);
  if (!line.empty()) input.GiveBack(line);
  // A first line without end within the bound is no header of the menu's:
  // the importer says where its bound lies.
  if (line.size() >= kMaxFirstLineBytes && line.back() != '\n' &&
      line.back() != '\r') {
    return InputFormat::kDelimited;
  }
  return FormatOfFirstLine(line);
}

char DelimiterOfHeader(std::string_view line) {
  long commas = 0;
  long semicolons = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\t') return '\t';
    if (c == '\r' || c == '\n') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  return semicolons > commas ? ';' : ',';
}

}  // namespace peloran_import
