// The module's naming of a batch of analyses held in NumPy columns
// (peloran.name, peloran.norm).
#ifndef PELORAN_PYTHON_PY_NAMING_H_
#define PELORAN_PYTHON_PY_NAMING_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peloran_python {

namespace py = pybind11;

// Names a batch; see peloran.name for the meaning.  Returns a dict with
// "values" (numResultValues x rows), "balanced", "root", "field",
// "qualifier", "jensen" and "afm" ((codes, texts) each), "names" (an array, or
// None when no names were asked for), "errors" (a list of (row, column)),
// "without_SiO2", "summary_rows", "without_values" (rows, from 0) and "iron"
// (the counts).
py::dict NameColumnsForPython(
    const std::vector<py::array_t<double, py::array::c_style>>& values,
    const std::vector<int>& roles, const std::vector<int>& fields,
    const std::vector<double>& factors, const std::vector<bool>& inPpm,
    long rows, const std::optional<py::array>& names, bool withNames,
    int recalcMode, int CO2usage, const std::string& iron, bool adjustAllIron,
    int jobs,
    const std::optional<py::array_t<bool, py::array::c_style>>& plutonic,
    const std::optional<py::array_t<bool, py::array::c_style>>& metamorphic,
    long draws, std::uint64_t seed, double confidence, const std::string& sigma,
    const std::optional<py::array_t<long>>& lines,
    const std::optional<py::array_t<double, py::array::c_style>>& sigmas);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_NAMING_H_
