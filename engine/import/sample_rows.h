// The rows of one sample that an export writes one per analytical method
// (EarthChem: the electron-microprobe majors on one row, the volatiles by
// mass spectrometry on the next), made one row of cells: each cell from
// the row that gives it, and a value given by two rows with different
// numbers from the row of the better method (methods.h).
#ifndef PELORAN_ENGINE_IMPORT_SAMPLE_ROWS_H_
#define PELORAN_ENGINE_IMPORT_SAMPLE_ROWS_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace peloran_import {

// One row of cells; what it points to holds until the next row is read.
struct Row {
  long line = 0;
  std::size_t size = 0;
  const std::string_view* cells = nullptr;
  // For a row merged from several, the line of each cell (for messages);
  // null for a row of the file.
  const long* cellLines = nullptr;
  // The row ends the file without a line end.
  bool withoutLineEnd = false;

  std::string_view Cell(int column) const {
    return static_cast<std::size_t>(column) < size ? cells[column]
                                                   : std::string_view();
  }
  long LineOf(int column) const {
    return cellLines != nullptr && static_cast<std::size_t>(column) < size
               ? cellLines[column]
               : line;
  }
};

// A row kept past the next read of the file: its cells copied.
class HeldRow {
 public:
  HeldRow() = default;
  explicit HeldRow(const Row& row) { Hold(row); }

  // Copies row's cells.
  void Hold(const Row& row);
  // The row held; it points into this HeldRow.
  const Row& View();

  long Line() const { return line_; }
  std::string_view Cell(int column) const;

 private:
  friend class SampleMerge;
  long line_ = 0;
  bool withoutLineEnd_ = false;
  std::vector<std::string> cells_;
  std::vector<long> cellLines_;
  std::vector<std::string_view> views_;
  Row row_;
};

// Where a header puts what the merge needs.
struct SampleLayout {
  int nameColumn = 0;
  int methodColumn = -1;
  // For each column: the field its values fill (0 to 25), -2 for a value
  // column of another kind (total iron), -1 for a column of no values.
  std::vector<int> fieldOfColumn;
  bool decimalComma = false;
};

// The rows of one sample as they are merged.
class SampleMerge {
 public:
  explicit SampleMerge(const SampleLayout& layout) : layout_(layout) {}

  // Starts the sample at row; false when row cannot take others (it has no
  // name or no method), and the merge is then not to be used.
  bool Start(const Row& row);
  // True when row belongs to the sample: the same name, and a method that
  // no row of the sample has.
  bool Takes(const Row& row) const;
  // Merges row into the sample; conflicts gets a count for each field of
  // which the two rows give different values.
  void Add(const Row& row, long* conflicts);
  // The rows merged so far.
  int Rows() const { return rows_; }
  // The merged row.
  const Row& View() { return merged_.View(); }

 private:
  std::string_view Trimmed(const Row& row, int column) const;

  const SampleLayout& layout_;
  HeldRow merged_;
  std::vector<int> ranks_;  // the method rank of each merged cell
  std::vector<std::string> methods_;
  std::string name_;
  int rows_ = 0;
};

// Puts the rows of each sample (the same name, non-empty) next to one
// another, where the first of them stands, keeping the order of the rows
// otherwise, so that SampleMerge finds them wherever they are in the file.
void GatherSampleRows(std::deque<HeldRow>& rows, int nameColumn);

}  // namespace peloran_import

#endif  // PELORAN_ENGINE_IMPORT_SAMPLE_ROWS_H_
