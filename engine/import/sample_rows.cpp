// The merge of one sample's rows.

#include "engine/import/sample_rows.h"

#include <unordered_map>

#include "engine/import/methods.h"
#include "engine/import/values.h"

namespace peloran_import {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
    s.remove_suffix(1);
  }
  return s;
}

// True when two value cells give the same value ("0.54" and "0.540").
bool SameValue(std::string_view a, std::string_view b, bool decimalComma) {
  if (a == b) return true;
  const CellValue x = ReadCell(a, decimalComma);
  const CellValue y = ReadCell(b, decimalComma);
  return x.kind == y.kind && x.value == y.value && x.limit == y.limit;
}

}  // namespace

void HeldRow::Hold(const Row& row) {
  line_ = row.line;
  withoutLineEnd_ = row.withoutLineEnd;
  cells_.assign(row.cells, row.cells + row.size);
  cellLines_.clear();
  if (row.cellLines != nullptr) {
    cellLines_.assign(row.cellLines, row.cellLines + row.size);
  }
}

const Row& HeldRow::View() {
  views_.assign(cells_.begin(), cells_.end());
  row_ = {line_, views_.size(), views_.data(),
          cellLines_.empty() ? nullptr : cellLines_.data(), withoutLineEnd_};
  return row_;
}

std::string_view HeldRow::Cell(int column) const {
  return static_cast<std::size_t>(column) < cells_.size()
             ? std::string_view(cells_[column])
             : std::string_view();
}

std::string_view SampleMerge::Trimmed(const Row& row, int column) const {
  return Trim(row.Cell(column));
}

bool SampleMerge::Start(const Row& row) {
  const std::string_view name = Trimmed(row, layout_.nameColumn);
  const std::string_view method = Trimmed(row, layout_.methodColumn);
  if (layout_.methodColumn < 0 || name.empty() || method.empty()) return false;
  merged_.Hold(row);
  merged_.cellLines_.assign(row.size, row.line);
  ranks_.assign(row.size, MethodRank(method));
  methods_.assign(1, std::string(method));
  name_ = std::string(name);
  rows_ = 1;
  return true;
}

bool SampleMerge::Takes(const Row& row) const {
  const std::string_view method = Trimmed(row, layout_.methodColumn);
  if (method.empty() || Trimmed(row, layout_.nameColumn) != name_) {
    return false;
  }
  for (const std::string& known : methods_) {
    if (known == method) return false;
  }
  return true;
}

void SampleMerge::Add(const Row& row, long* conflicts) {
  const std::string_view method = Trimmed(row, layout_.methodColumn);
  const int rank = MethodRank(method);
  if (row.size > merged_.cells_.size()) {
    merged_.cells_.resize(row.size);
    merged_.cellLines_.resize(row.size, row.line);
    ranks_.resize(row.size, rank);
  }
  for (std::size_t c = 0; c < row.size; ++c) {
    const std::string_view cell = Trim(row.cells[c]);
    if (cell.empty()) continue;
    std::string& kept = merged_.cells_[c];
    const bool keptEmpty = Trim(kept).empty();
    const int field =
        c < layout_.fieldOfColumn.size() ? layout_.fieldOfColumn[c] : -1;
    // A cell of metadata is the first row's; a value cell the one row
    // that gives it, or of two that differ, the better method's.
    if (!keptEmpty) {
      if (field == -1 || SameValue(Trim(kept), cell, layout_.decimalComma)) {
        continue;
      }
      if (field >= 0) ++conflicts[field];
      if (rank >= ranks_[c]) continue;
    }
    kept.assign(row.cells[c]);
    merged_.cellLines_[c] = row.line;
    ranks_[c] = rank;
  }
  methods_.emplace_back(method);
  ++rows_;
}

void GatherSampleRows(std::deque<HeldRow>& rows, int nameColumn) {
  // The first place of each name, then the rows of each place in order.
  std::unordered_map<std::string, std::size_t> placeOfName;
  std::vector<std::vector<std::size_t>> places;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string name(Trim(rows[i].Cell(nameColumn)));
    if (name.empty()) {
      places.push_back({i});
      continue;
    }
    const auto [at, added] = placeOfName.emplace(name, places.size());
    if (added) places.emplace_back();
    places[at->second].push_back(i);
  }
  std::deque<HeldRow> gathered;
  for (const std::vector<std::size_t>& place : places) {
    for (const std::size_t i : place) gathered.push_back(std::move(rows[i]));
  }
  rows.swap(gathered);
}

}  // namespace peloran_import
