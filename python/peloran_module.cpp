// The extension module peloran._engine: the engine's naming of a batch of
// analyses over NumPy arrays, the reading of text cells as values, the
// meaning of column labels and the TAS boundaries.  The pandas side lives
// in the package peloran (python/peloran/), which is all users call.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peloran.h"
#include "engine/tas_lines.h"
#include "python/array_naming.h"

namespace py = pybind11;

namespace {

using peloran_python::ColumnRole;
using peloran_python::InputColumn;
using peloran_python::NamingOptions;
using peloran_python::NamingResult;
using peloran_python::numResultValues;

// A stream buffer that takes every character and keeps none.  The engine's
// reports (the bell of a norm that does not add up, the warning of a
// specimen name cut short) belong on a console, not in a notebook: the
// results say the same in their columns.
class DiscardingBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override {
    return count;
  }
};

std::ostream& DiscardingStream() {
  static DiscardingBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

// A specimen name as text: UTF-8 where it is valid, Latin-1 elsewhere.
py::str TextOf(std::string_view bytes) {
  std::string text;
  peloran_python::AppendAsUtf8(bytes, text);
  return py::str(text);
}

// The texts of a coded result column, as a list.
py::list TextList(const std::vector<std::string>& texts) {
  py::list list;
  for (const std::string& text : texts) list.append(TextOf(text));
  return list;
}

// The input columns from the Python side: (values, role, field, factor,
// in_ppm) each, values a one-dimensional float64 array of rows entries.
std::vector<InputColumn> InputColumns(
    const std::vector<py::array_t<double, py::array::c_style>>& values,
    const std::vector<int>& roles, const std::vector<int>& fields,
    const std::vector<double>& factors, const std::vector<bool>& inPpm,
    long rows) {
  const std::size_t n = values.size();
  if (roles.size() != n || fields.size() != n || factors.size() != n ||
      inPpm.size() != n) {
    throw py::value_error("the column descriptions differ in number");
  }
  std::vector<InputColumn> columns(n);
  for (std::size_t c = 0; c < n; ++c) {
    if (values[c].ndim() != 1 || values[c].shape(0) != rows) {
      throw py::value_error("every column must hold one value per row");
    }
    InputColumn& column = columns[c];
    column.values = values[c].data();
    column.role = static_cast<ColumnRole>(roles[c]);
    column.field = fields[c];
    column.toWeightPercent = factors[c];
    column.inPpm = inPpm[c];
    const bool known = column.role == ColumnRole::kField ||
                       column.role == ColumnRole::kTotalIronAsFeO ||
                       column.role == ColumnRole::kTotalIronAsFe2O3;
    const bool fieldOk =
        column.role != ColumnRole::kField ||
        (column.field >= 0 && column.field < numAnalysedFields);
    if (!known || !fieldOk) {
      throw py::value_error("a column description names no field");
    }
  }
  return columns;
}

// Names a batch; see peloran.name for the meaning.  Returns a dict with
// "values" (numResultValues x rows), "balanced", "root", "field" and
// "qualifier" ((codes, texts) each), "names" (a list, or None) and
// "errors" (a list of (row, column)).
py::dict NameColumnsForPython(
    const std::vector<py::array_t<double, py::array::c_style>>& values,
    const std::vector<int>& roles, const std::vector<int>& fields,
    const std::vector<double>& factors, const std::vector<bool>& inPpm,
    long rows, const std::optional<std::vector<py::str>>& names, int recalcMode,
    int CO2usage) {
  if (rows < 0) throw py::value_error("rows must not be negative");
  if (recalcMode < kWaterCO2Free || recalcMode > kDontRecalculate) {
    throw py::value_error("recalculation must be 1, 2 or 3");
  }
  if (CO2usage < kCO2AsOthers || CO2usage > kCO2AsCaMgFeCarb) {
    throw py::value_error("CO2 usage must be 1, 2 or 3");
  }
  const std::vector<InputColumn> columns =
      InputColumns(values, roles, fields, factors, inPpm, rows);

  // The names as UTF-8 bytes; the views stay valid while names lives.
  std::vector<std::string_view> nameViews;
  if (names) {
    if (static_cast<long>(names->size()) != rows) {
      throw py::value_error("there must be one specimen name per row");
    }
    nameViews.reserve(rows);
    for (const py::str& name : *names) {
      Py_ssize_t size = 0;
      const char* bytes = PyUnicode_AsUTF8AndSize(name.ptr(), &size);
      if (bytes == nullptr) throw py::error_already_set();
      nameViews.emplace_back(bytes, static_cast<std::size_t>(size));
    }
  }

  py::array_t<double> resultValues({static_cast<py::ssize_t>(numResultValues),
                                    static_cast<py::ssize_t>(rows)});
  py::array_t<bool> balanced(rows);
  py::array_t<std::int16_t> codes({py::ssize_t{3}, py::ssize_t{rows}});
  NamingResult result;
  result.values = resultValues.mutable_data();
  result.balanced = balanced.mutable_data();
  result.root.codes = codes.mutable_data(0);
  result.field.codes = codes.mutable_data(1);
  result.qualifier.codes = codes.mutable_data(2);
  NamingOptions options;
  options.recalcMode = static_cast<ERecalculate>(recalcMode);
  options.CO2usage = static_cast<ECO2Usage>(CO2usage);
  options.withNames = names.has_value();
  {
    py::gil_scoped_release unlocked;
    peloran_python::NameColumns(columns, names ? nameViews.data() : nullptr,
                                rows, options, result);
  }

  py::dict out;
  out["values"] = resultValues;
  out["balanced"] = balanced;
  out["root"] = py::make_tuple(codes[py::int_(0)], TextList(result.root.texts));
  out["field"] =
      py::make_tuple(codes[py::int_(1)], TextList(result.field.texts));
  out["qualifier"] =
      py::make_tuple(codes[py::int_(2)], TextList(result.qualifier.texts));
  if (names) {
    py::list amended(rows);
    std::size_t start = 0;
    for (long r = 0; r < rows; ++r) {
      const std::size_t end = result.nameEnds[r];
      PyObject* text = PyUnicode_DecodeUTF8(result.names.data() + start,
                                            end - start, "strict");
      if (text == nullptr) throw py::error_already_set();
      PyList_SET_ITEM(amended.ptr(), r, text);
      start = end;
    }
    out["names"] = amended;
  } else {
    out["names"] = py::none();
  }
  py::list errors;
  for (const auto& error : result.errors) {
    errors.append(py::make_tuple(error.row, error.column));
  }
  out["errors"] = errors;
  return out;
}

// A text cell read as a value: NaN for an empty cell, the number, or
// nullopt for a text that is no number.
std::optional<double> ValueOfText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Reads the cells of an object column as values: numbers as they are, text
// by ValueOfText, and missing cells (missing true) as NaN.  Returns the
// values, +inf for a cell that is no number, and the list of those cells as
// (row, text).
py::tuple ReadCells(const py::array_t<PyObject*>& cells,
                    const py::array_t<bool>& missing) {
  if (cells.ndim() != 1 || missing.ndim() != 1 ||
      cells.shape(0) != missing.shape(0)) {
    throw py::value_error("cells and missing must be of one length");
  }
  const py::ssize_t rows = cells.shape(0);
  py::array_t<double> values(rows);
  double* out = values.mutable_data();
  py::list invalid;
  const auto cell = cells.unchecked<1>();
  const auto isMissing = missing.unchecked<1>();
  for (py::ssize_t r = 0; r < rows; ++r) {
    out[r] = std::numeric_limits<double>::quiet_NaN();
    if (isMissing(r)) continue;
    PyObject* object = cell(r);
    std::optional<double> value;
    if (PyUnicode_Check(object)) {
      Py_ssize_t size = 0;
      const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
      if (bytes == nullptr) throw py::error_already_set();
      value = ValueOfText({bytes, static_cast<std::size_t>(size)});
    } else if (!PyBool_Check(object) &&
               (PyFloat_Check(object) || PyLong_Check(object))) {
      value = PyFloat_AsDouble(object);
      if (PyErr_Occurred()) throw py::error_already_set();
      if (std::isinf(*value)) value.reset();
    }
    if (value) {
      out[r] = *value;
    } else {
      out[r] = std::numeric_limits<double>::infinity();
      invalid.append(py::make_tuple(r, py::str(py::handle(object))));
    }
  }
  return py::make_tuple(values, invalid);
}

// The field that a column label names by the program's own labels (any
// letter case), or -1.
int FieldOfOwnLabel(const std::string& label) {
  PELORAN pel;
  return pel.IsValidOxide(label.c_str());
}

// The sloping TAS boundaries and the potassium lines as (kind, m, c, x0,
// y0, x1, y1) tuples, and the SiO2 and total-alkali limits of the fields.
py::dict TASBoundaries() {
  py::list lines;
  for (const STASBoundary& b : TASBoundary) {
    lines.append(py::make_tuple("TAS", b.line.m, b.line.c, b.from.x, b.from.y,
                                b.to.x, b.to.y));
  }
  for (const STASBoundary& b : KBoundary) {
    lines.append(py::make_tuple("K2O", b.line.m, b.line.c, b.from.x, b.from.y,
                                b.to.x, b.to.y));
  }
  py::dict limits;
  limits["foidite_max_SiO2"] = kFoiditeMaxSiO2;
  limits["basalt_min_SiO2"] = kBasaltMinSiO2;
  limits["basalt_max_SiO2"] = kBasaltMaxSiO2;
  limits["basaltic_andesite_max_SiO2"] = kBasalticAndesiteMaxSiO2;
  limits["andesite_max_SiO2"] = kAndesiteMaxSiO2;
  limits["rhyolite_min_SiO2"] = kRhyoliteMinSiO2;
  limits["basalt_max_TAlk"] = kBasaltMaxTAlk;
  limits["picrobasalt_max_TAlk"] = kPicrobasaltMaxTAlk;
  py::dict out;
  out["lines"] = lines;
  out["limits"] = limits;
  return out;
}

template <std::size_t N>
py::list Labels(const CStr6 (&labels)[N]) {
  py::list list;
  for (const CStr6& label : labels) list.append(label.name);
  return list;
}

}  // namespace

PYBIND11_MODULE(_engine, m) {
  m.doc() = "The PELORAN engine over NumPy arrays; use the package peloran.";
  SetReportStream(DiscardingStream());

  m.attr("oxide_labels") = Labels(oNames);
  m.attr("norm_labels") = Labels(nNames);
  m.attr("num_analysed_fields") = numAnalysedFields;

  m.def("name_columns", &NameColumnsForPython, py::arg("values"),
        py::arg("roles"), py::arg("fields"), py::arg("factors"),
        py::arg("in_ppm"), py::arg("rows"), py::arg("names"), py::arg("recalc"),
        py::arg("co2"), "Names a batch held in columns; see peloran.name.");
  m.def("read_cells", &ReadCells, py::arg("cells"), py::arg("missing"),
        "Reads the cells of an object column as values.");
  m.def("field_of_own_label", &FieldOfOwnLabel, py::arg("label"),
        "The field index of one of the program's own labels, or -1.");
  m.def("tas_boundaries", &TASBoundaries,
        "The TAS boundary lines and field limits the naming rules use.");
}
