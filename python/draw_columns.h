// The draws of a batch for the module: the options of peloran.name's
// keywords draws, sigma, seed and confidence, the arrays that the naming
// fills, and the columns they become.
#ifndef PELORAN_PYTHON_DRAW_COLUMNS_H_
#define PELORAN_PYTHON_DRAW_COLUMNS_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/uncertainty/draws.h"
#include "python/array_naming.h"

namespace peloran_python {

// The draws of one batch of rows.
class BatchDraws {
 public:
  // draws draws of each of rows rows, with the 1 sigma of the built-in
  // table changed by sigmaText (the lines of a sigma file); lines holds the
  // line of each row (None: row r at line r + 2, as in a file of one header
  // line); rowSigmas, rows x kDrawnValues, the absolute 1 sigma of each
  // value of each row that the frame's uncertainty columns give (0 where
  // none; None for no such columns).  A fault of sigmaText or of the
  // numbers raises ValueError.
  BatchDraws(
      long draws, std::uint64_t seed, double confidence,
      const std::string& sigmaText,
      const std::optional<pybind11::array_t<long>>& lines,
      const std::optional<pybind11::array_t<double, pybind11::array::c_style>>&
          rowSigmas,
      long rows);

  // Has the naming of options and result draw every row into the arrays.
  void Attach(NamingOptions& options, NamingResult& result);

  // The columns, under their labels (p_root ...), and "uncertain_name",
  // "iron_sensitive" (truth values per row), added to out.
  void AddTo(pybind11::dict& out);

 private:
  uncertainty::DrawOptions options_;
  pybind11::array_t<long> lines_;
  std::optional<pybind11::array_t<double, pybind11::array::c_style>> rowSigmas_;
  pybind11::array_t<double> pRoot_, pQualifier_, pJensen_, pAFM_;
  pybind11::array_t<bool> uncertainName_, ironSensitive_;
  DrawResults results_;
};

// Checks the lines of a sigma file, as --sigma reads them: a ValueError
// names the fault.
void CheckSigmaText(const std::string& sigmaText);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_DRAW_COLUMNS_H_
