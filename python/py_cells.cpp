// The module's reading of cells and labels: the cells of a DataFrame's
// column as the importer reads the cells of a file, and what a column's
// label stands for by the importer's label rules.

#include "python/py_cells.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/import/labels.h"
#include "engine/import/values.h"
#include "engine/plutonic_names.h"
#include "engine/run_options.h"
#include "python/py_conversions.h"

namespace peloran_python {
namespace {

// A number from a numeric cell as the importer judges a cell: NaN is
// empty, a negative number below detection, an infinite one no number.
peloran_import::CellValue NumberCell(double number) {
  using peloran_import::CellKind;
  peloran_import::CellValue value;
  if (std::isnan(number)) {
    value.kind = CellKind::kEmpty;
  } else if (std::isinf(number)) {
    value.kind = CellKind::kInvalid;
  } else if (number < 0) {
    value.kind = CellKind::kNegative;
  } else {
    value.kind = CellKind::kNumber;
    value.value = number;
  }
  return value;
}

// The value that a cell gives its column (see InputColumn): NaN for a cell
// without a value, -1 for one below detection, +inf for one that is no
// number.
double ColumnValue(const peloran_import::CellValue& value) {
  using peloran_import::CellKind;
  switch (value.kind) {
    case CellKind::kNumber:
      return value.value;
    case CellKind::kBelowDetection:
    case CellKind::kNegative:
      return -1.0;
    case CellKind::kInvalid:
      return std::numeric_limits<double>::infinity();
    case CellKind::kEmpty:
    case CellKind::kNotDetermined:
      break;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// True when object is a real number of any type: Python's, NumPy's
// (np.int64, np.float32 ...), a Fraction or a Decimal; a truth value (bool,
// np.bool_) is none, for True in an oxide column is a slip, not 1 wt %.
bool IsRealNumber(PyObject* object, const py::object& realNumber,
                  const py::object& decimalNumber) {
  if (PyBool_Check(object)) return false;
  if (PyFloat_Check(object) || PyLong_Check(object)) return true;
  const int real = PyObject_IsInstance(object, realNumber.ptr());
  const int decimal =
      real == 0 ? PyObject_IsInstance(object, decimalNumber.ptr()) : 0;
  if (real < 0 || decimal < 0) throw py::error_already_set();
  return real == 1 || decimal == 1;
}

}  // namespace

// Reads the cells of an object column as the importer reads the cells of a
// file (decimal point only): real numbers of any type as they are, text by
// ReadCell, missing cells (missing true) as NaN.  Returns the values (NaN for
// an empty or undetermined cell, -1 for one below detection or negative, +inf
// for one that is no number), the list of the latter as (row, text), and the
// counts of the column.
py::tuple ReadCells(const py::array& cells,
                    const py::array_t<bool, py::array::c_style>& missing) {
  using peloran_import::CellKind;
  if (cells.dtype().kind() != 'O' || cells.ndim() != 1 ||
      !(cells.flags() & py::array::c_style)) {
    throw py::value_error("cells must be a contiguous array of objects");
  }
  if (missing.ndim() != 1 || cells.shape(0) != missing.shape(0)) {
    throw py::value_error("cells and missing must be of one length");
  }
  const py::ssize_t rows = cells.shape(0);
  py::array_t<double> values(rows);
  double* out = values.mutable_data();
  py::list invalid;
  peloran_import::ValueCounts counts;
  PyObject* const* cell = static_cast<PyObject* const*>(cells.data());
  const bool* isMissing = missing.data();
  const py::object realNumber = py::module_::import("numbers").attr("Real");
  const py::object decimalNumber =
      py::module_::import("decimal").attr("Decimal");
  for (py::ssize_t r = 0; r < rows; ++r) {
    peloran_import::CellValue value;
    PyObject* object = cell[r];
    if (isMissing[r]) {
      value.kind = CellKind::kEmpty;
    } else if (PyUnicode_Check(object)) {
      Py_ssize_t size = 0;
      const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
      if (bytes != nullptr) {
        value = peloran_import::ReadCell(
            {bytes, static_cast<std::size_t>(size)}, false);
      } else if (PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
        // A lone surrogate is no digit, nor any part of a number.
        PyErr_Clear();
        value.kind = CellKind::kInvalid;
      } else {
        throw py::error_already_set();
      }
    } else if (IsRealNumber(object, realNumber, decimalNumber)) {
      double number = PyFloat_AsDouble(object);
      if (number == -1.0 && PyErr_ExceptionMatches(PyExc_OverflowError)) {
        // An integer beyond any double is above 100 wt % all the same.
        PyErr_Clear();
        number = std::numeric_limits<double>::max();
      }
      if (PyErr_Occurred()) throw py::error_already_set();
      value = NumberCell(number);
    } else {
      value.kind = CellKind::kInvalid;
    }
    counts.Add(value);
    out[r] = ColumnValue(value);
    if (value.kind == CellKind::kInvalid) {
      invalid.append(py::make_tuple(r, py::str(py::handle(object))));
    }
  }
  return py::make_tuple(values, invalid, CountsDict(counts));
}

// The counts of a numeric column, whose cells are values as ColumnValue
// gives them (NaN for a missing value).
py::dict CountNumbers(const py::array_t<double, py::array::c_style>& values) {
  peloran_import::ValueCounts counts;
  const double* v = values.data();
  for (py::ssize_t r = 0; r < values.size(); ++r) {
    if (std::isnan(v[r])) {
      counts.Add(peloran_import::CellValue{});
    } else {
      counts.Add(NumberCell(v[r]));
    }
  }
  return CountsDict(counts);
}

const char* UseWord(peloran_import::ColumnUse use) {
  using peloran_import::ColumnUse;
  switch (use) {
    case ColumnUse::kName:
      return "name";
    case ColumnUse::kField:
      return "field";
    case ColumnUse::kTotalIronAsFeO:
      return "total_FeO";
    case ColumnUse::kTotalIronAsFe2O3:
      return "total_Fe2O3";
    case ColumnUse::kReportedVolatiles:
      return "volatiles";
    case ColumnUse::kRockType:
      return "rock_type";
    case ColumnUse::kMethod:
      return "method";
    case ColumnUse::kUncertainty:
      return "uncertainty";
    case ColumnUse::kUnused:
      break;
  }
  return "unused";
}

py::tuple MeaningOfLabel(const std::string& label) {
  using peloran_import::ColumnUse;
  const peloran_import::LabelMeaning m = peloran_import::MeaningOfLabel(label);
  // An uncertainty column gives the value slot whose 1 sigma it holds.
  return py::make_tuple(
      UseWord(m.use), m.use == ColumnUse::kUncertainty ? m.sigmaSlot : m.field,
      m.toWeightPercent, m.inPpm,
      m.use == ColumnUse::kRockType ? m.rockTypePriority : m.namePriority);
}

py::dict PlanHeader(const std::vector<std::optional<std::string>>& labels) {
  using peloran_import::ColumnUse;
  peloran_import::ChosenColumns chosen;
  py::list columns;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (!labels[i]) continue;
    const peloran_import::LabelMeaning m =
        peloran_import::MeaningOfLabel(*labels[i]);
    const int position = static_cast<int>(i);
    chosen.Consider(position, m);
    const bool fillsAnalysis = m.use == ColumnUse::kField ||
                               m.use == ColumnUse::kTotalIronAsFeO ||
                               m.use == ColumnUse::kTotalIronAsFe2O3 ||
                               m.use == ColumnUse::kReportedVolatiles;
    if (fillsAnalysis) {
      columns.append(py::make_tuple(position, UseWord(m.use), m.field,
                                    m.toWeightPercent, m.inPpm));
    }
  }
  const auto positionOf = [](int column) -> py::object {
    if (column < 0) return py::none();
    return py::int_(column);
  };
  py::dict plan;
  plan["name"] = positionOf(chosen.name);
  plan["rock_type"] = positionOf(chosen.rockType);
  plan["columns"] = columns;
  return plan;
}

bool RowIsPlutonic(const std::string& rockType, const std::string& cell) {
  RockTypeChoice choice = RockTypeChoice::kAuto;
  if (!FindOptionWord<RockTypeChoice>(kRockTypeWords, rockType, choice)) {
    throw py::value_error("unknown rock type: " + rockType);
  }
  return SchemeOfAnalysis(choice, cell) == NamingScheme::kPlutonic;
}

}  // namespace peloran_python
