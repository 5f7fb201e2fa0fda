// The module's reading of the cells and labels of a DataFrame, by the
// importer's rules for the cells and labels of a file.
#ifndef PELORAN_PYTHON_PY_CELLS_H_
#define PELORAN_PYTHON_PY_CELLS_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

namespace peloran_python {

namespace py = pybind11;

// Reads the cells of an object column as the importer reads the cells of a
// file (decimal point only): real numbers of any type as they are, text by
// ReadCell, missing cells (missing true) as NaN.  Returns the values (NaN for
// an empty or undetermined cell, -1 for one below detection or negative, +inf
// for one that is no number), the list of the latter as (row, text), and the
// counts of the column.
py::tuple ReadCells(const py::array& cells,
                    const py::array_t<bool, py::array::c_style>& missing);

// The counts of a numeric column, whose cells are values as ColumnValue
// gives them (NaN for a missing value).
py::dict CountNumbers(const py::array_t<double, py::array::c_style>& values);

// What a column label stands for, by the importer's label rules: (use,
// field, factor, in_ppm, priority), use one of "unused", "name",
// "field", "total_FeO", "total_Fe2O3", "volatiles", "rock_type"; priority
// ranks the name and the rock-type columns, 0 for the best.
py::tuple MeaningOfLabel(const std::string& label);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_CELLS_H_
