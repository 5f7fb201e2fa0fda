// The module's reading of the cells and labels of a DataFrame, by the
// importer's rules for the cells and labels of a file.
#ifndef PELORAN_PYTHON_PY_CELLS_H_
#define PELORAN_PYTHON_PY_CELLS_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/import/labels.h"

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

// The module's word for what a column holds: "unused", "name", "field",
// "total_FeO", "total_Fe2O3", "volatiles", "rock_type", "method" or
// "uncertainty".
const char* UseWord(peloran_import::ColumnUse use);

// What a column label stands for, by the importer's label rules: (use,
// field, factor, in_ppm, priority), use a word of UseWord; for
// "uncertainty" the field is the value slot whose 1 sigma the column
// holds; priority ranks the name and the rock-type columns, 0 for the best.
py::tuple MeaningOfLabel(const std::string& label);

// The plan of a frame's header by the importer's rules, each label given
// (None for one that is no str): {"name": the position of the name column
// or None, "rock_type": that of the rock-type column or None, "columns":
// (position, use, field, factor, in_ppm) for each column that fills the
// analysis or gives the volatiles beside it}.
py::dict PlanHeader(const std::vector<std::optional<std::string>>& labels);

// Whether a row whose rock-type cell is cell gets the plutonic names under
// the rock-type choice rockType ("auto", "volcanic", "plutonic").
bool RowIsPlutonic(const std::string& rockType, const std::string& cell);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_CELLS_H_
