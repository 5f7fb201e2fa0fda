// The draws of a batch for the module.

#include "python/draw_columns.h"

#include <pybind11/stl.h>

#include "engine/uncertainty/draw_columns.h"
#include "engine/uncertainty/sigma_table.h"

namespace py = pybind11;

namespace peloran_python {

namespace {

// The line of the first row of a frame without lines of its own: a file
// of a header line and the rows.
constexpr long kFirstDataLine = 2;

// The sigma table of sigmaText over the built-in one.
uncertainty::SigmaTable SigmaTableOf(const std::string& sigmaText) {
  uncertainty::SigmaTable table = uncertainty::DefaultSigmas();
  uncertainty::SigmaFault fault;
  if (!uncertainty::ReadSigmaText(sigmaText, table, fault)) {
    throw py::value_error("sigma: " + fault.text);
  }
  return table;
}

}  // namespace

void CheckSigmaText(const std::string& sigmaText) { SigmaTableOf(sigmaText); }

BatchDraws::BatchDraws(
    long draws, std::uint64_t seed, double confidence,
    const std::string& sigmaText, const std::optional<py::array_t<long>>& lines,
    const std::optional<py::array_t<double, py::array::c_style>>& rowSigmas,
    long rows)
    : lines_(rows),
      rowSigmas_(rowSigmas),
      pRoot_(rows),
      pQualifier_(rows),
      pJensen_(rows),
      pAFM_(rows),
      uncertainName_(rows),
      ironSensitive_(rows) {
  if (draws < 1) throw py::value_error("draws must be at least 1");
  if (!(confidence >= 0 && confidence <= 1)) {
    throw py::value_error("confidence must be from 0 to 1");
  }
  if (rowSigmas_ && (rowSigmas_->ndim() != 2 || rowSigmas_->shape(0) != rows ||
                     rowSigmas_->shape(1) != uncertainty::kDrawnValues)) {
    throw py::value_error("sigmas must hold one row of 1 sigma per row");
  }
  options_.draws = draws;
  options_.seed = seed;
  options_.confidence = confidence;
  options_.sigma = SigmaTableOf(sigmaText);
  long* line = lines_.mutable_data();
  if (lines) {
    if (lines->size() != rows) {
      throw py::value_error("lines must hold one line per row");
    }
    const long* given = lines->data();
    for (long r = 0; r < rows; ++r) line[r] = given[r];
  } else {
    for (long r = 0; r < rows; ++r) line[r] = kFirstDataLine + r;
  }
  results_.pRoot = pRoot_.mutable_data();
  results_.pQualifier = pQualifier_.mutable_data();
  results_.pJensen = pJensen_.mutable_data();
  results_.pAFM = pAFM_.mutable_data();
  results_.uncertainName = uncertainName_.mutable_data();
  results_.ironSensitive = ironSensitive_.mutable_data();
  results_.altRoot.resize(static_cast<std::size_t>(rows));
  results_.ironRoots.resize(static_cast<std::size_t>(rows));
}

void BatchDraws::Attach(NamingOptions& options, NamingResult& result) {
  options.draws = &options_;
  options.lines = lines_.data();
  if (rowSigmas_) options.rowSigmas = rowSigmas_->data();
  result.draws = &results_;
}

void BatchDraws::AddTo(py::dict& out) {
  const char* const* label = uncertainty::kDrawColumnLabels;
  out[label[0]] = pRoot_;
  out[label[1]] = pQualifier_;
  out[label[2]] = results_.altRoot;
  out[label[3]] = pJensen_;
  out[label[4]] = pAFM_;
  out[label[5]] = results_.ironRoots;
  out["uncertain_name"] = uncertainName_;
  out["iron_sensitive"] = ironSensitive_;
}

}  // namespace peloran_python
