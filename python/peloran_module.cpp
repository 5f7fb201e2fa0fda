// The extension module peloran._engine: the engine's naming of a batch of
// analyses over NumPy arrays, the importer's reading of cells and labels,
// the program's file readers, and the TAS diagram.  The pandas side lives
// in the package peloran (python/peloran/), which is all users call.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/mman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/binary_diagram.h"
#include "engine/diagram/render.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/tas_fields.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/escapes.h"
#include "engine/import/fill_rule.h"
#include "engine/import/import_words.h"
#include "engine/import/labels.h"
#include "engine/import/quality.h"
#include "engine/import/values.h"
#include "engine/parallel/parallel_batch.h"
#include "engine/peloran.h"
#include "engine/plutonic_names.h"
#include "engine/reports.h"
#include "engine/result_columns.h"
#include "engine/run_options.h"
#include "engine/schemes/rock_schemes.h"
#include "python/array_naming.h"
#include "python/draw_columns.h"
#include "python/file_reading.h"
#include "python/trace_bindings.h"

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

py::dict CountsDict(const peloran_import::ValueCounts& c) {
  py::dict d;
  d["empty"] = c.empty;
  d["numbers"] = c.numbers;
  d["not_determined"] = c.notDetermined;
  d["below_detection"] = c.belowDetection;
  d["negative"] = c.negative;
  d["invalid"] = c.invalid;
  d["two_values"] = c.twoValues;
  d["decimal_comma"] = c.decimalComma;
  d["exponent"] = c.exponent;
  d["long_number"] = c.longNumber;
  return d;
}

py::dict IronCountsDict(const peloran_import::IronCounts& c) {
  py::dict d;
  d["none"] = c.none;
  d["as_given"] = c.asGiven;
  d["derived"] = c.derived;
  d["split"] = c.split;
  d["kept_as_given"] = c.keptAsGiven;
  return d;
}

// The iron options of iron ("measured", "le-maitre-volcanic", ...,
// "fe3-fraction=X") and adjustAll; a ValueError for any other text.
peloran_import::IronOptions IronOptionsOf(const std::string& iron,
                                          bool adjustAll) {
  peloran_import::IronOptions options;
  std::string error;
  if (!peloran_import::ParseIronRule(iron, options, error)) {
    throw py::value_error(error);
  }
  options.adjustAll = adjustAll;
  return options;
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

// The UTF-8 bytes of the str text.  A str that no UTF-8 holds (one with a
// lone surrogate, as a file name decoded with surrogateescape gives) is
// kept with that character as its escape ("\udcff"), in a bytes object
// that keep holds, so that no name is lost to an encoding error.
std::string_view Utf8Of(PyObject* text, std::vector<py::object>& keep) {
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
  if (bytes == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) {
      throw py::error_already_set();
    }
    PyErr_Clear();
    keep.push_back(py::reinterpret_steal<py::object>(
        PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace")));
    if (!keep.back()) throw py::error_already_set();
    bytes = PyBytes_AS_STRING(keep.back().ptr());
    size = PyBytes_GET_SIZE(keep.back().ptr());
  }
  return {bytes, static_cast<std::size_t>(size)};
}

// The specimen names of the rows as UTF-8 bytes, from a one-dimensional
// array: of integers (an integer index), written in decimals; or of Python
// objects, str as they are, any other by str(), and empty where pandas.isna
// takes the object for a missing value (asked of the objects that are no
// str alone: a frame's names nearly all are).  The views stay valid while
// the object and the array live.
class SpecimenNames {
 public:
  SpecimenNames(const py::array& names, long rows) {
    if (names.ndim() != 1 || names.shape(0) != rows) {
      throw py::value_error("there must be one specimen name per row");
    }
    views_.reserve(rows);
    if (names.dtype().kind() == 'i' || names.dtype().kind() == 'u') {
      FromIntegers(names.cast<py::array_t<long long>>());
    } else if (names.dtype().kind() == 'O' &&
               (names.flags() & py::array::c_style)) {
      FromObjects(static_cast<PyObject* const*>(names.data()), rows);
    } else {
      throw py::value_error("names must be integers or objects");
    }
  }

  const std::string_view* data() const { return views_.data(); }

 private:
  void FromIntegers(const py::array_t<long long>& numbers) {
    constexpr std::size_t kMaxDigits = 21;  // a sign and 20 digits
    const long long* n = numbers.data();
    const py::ssize_t rows = numbers.size();
    digits_.resize(static_cast<std::size_t>(rows) * kMaxDigits);
    char* next = digits_.data();
    for (py::ssize_t r = 0; r < rows; ++r) {
      char* end = std::to_chars(next, next + kMaxDigits, n[r]).ptr;
      views_.emplace_back(next, static_cast<std::size_t>(end - next));
      next += kMaxDigits;
    }
  }

  void FromObjects(PyObject* const* objects, long rows) {
    for (long r = 0; r < rows; ++r) {
      PyObject* text = objects[r];
      const bool isText = PyUnicode_Check(text);
      if (!isText && IsMissing(text)) {
        views_.emplace_back();
        continue;
      }
      if (!isText) {
        texts_.push_back(py::str(py::handle(text)));
        text = texts_.back().ptr();
      }
      views_.push_back(Utf8Of(text, texts_));
    }
  }

  // Whether pandas takes object for a missing value (None, NaN, NA, NaT).
  bool IsMissing(PyObject* object) {
    if (object == Py_None) return true;
    if (!isna_) isna_ = py::module_::import("pandas").attr("isna");
    const py::object verdict = isna_(py::handle(object));
    try {
      return verdict.cast<bool>();
    } catch (const py::cast_error&) {
      return false;  // a sequence's verdict, one per item: a name
    }
  }

  std::vector<std::string_view> views_;
  std::string digits_;
  std::vector<py::object> texts_;
  py::object isna_;
};

// A str of the bytes [begin, end), valid UTF-8, ASCII when ascii: built in
// place, which is the most of the time a batch's names take.
PyObject* NewText(const char* begin, std::size_t size, bool ascii) {
  if (!ascii) return PyUnicode_DecodeUTF8(begin, size, "strict");
  PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(size), 0x7F);
  if (text != nullptr) std::memcpy(PyUnicode_DATA(text), begin, size);
  return text;
}

// Puts the amended names of the run of rows from first on into slot (of
// an array of objects), None for a row that was not named (root code -1).
void PutNames(const peloran_python::NameRun& run, long first,
              const std::int16_t* rootCodes, PyObject** slot) {
  std::size_t start = 0;
  long r = first;
  for (const std::size_t end : run.ends) {
    PyObject* text = nullptr;
    if (rootCodes[r] < 0) {
      Py_INCREF(Py_None);
      text = Py_None;
    } else {
      text = NewText(run.bytes.data() + start, end - start, run.ascii);
      if (text == nullptr) throw py::error_already_set();
    }
    Py_XDECREF(slot[r]);
    slot[r] = text;
    start = end;
    ++r;
  }
}

// An array of fields x rows float64 values, all 0, in memory of its own
// mapped in small pages.  The results of a large batch are hundreds of
// megabytes that the process has never touched, and the first touch of each
// page is about a quarter of what a first naming costs: measured on 600 MB
// in fresh processes, pages of 4 kB took 0.24 to 0.38 s every time, the
// large pages that NumPy asks for from 0.02 s to 1.8 s (on a virtual machine
// the host backs a large page that it has taken back page by page).
py::array_t<double> FreshResultArray(int fields, long rows) {
  const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(fields) *
                            static_cast<std::size_t>(rows);
  const std::vector<py::ssize_t> shape{fields, rows};
  if (bytes == 0) return py::array_t<double>(shape);
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  madvise(memory, bytes, MADV_NOHUGEPAGE);
  // The array's owner unmaps the memory when NumPy lets the array go.
  struct Mapping {
    void* start;
    std::size_t bytes;
  };
  const py::capsule owner(new Mapping{memory, bytes}, [](void* mapping) {
    const auto* m = static_cast<Mapping*>(mapping);
    munmap(m->start, m->bytes);
    delete m;
  });
  return py::array_t<double>(shape, static_cast<double*>(memory), owner);
}

// Names a batch; see peloran.name for the meaning.  Returns a dict with
// "values" (numResultValues x rows), "balanced", "root", "field",
// "qualifier", "jensen", "afm", "qapf", "alumina", "frost", "k2o_series" and
// "naming_flags" ((codes, texts) each), "A/CNK" and "A/NK" (rows each, NaN
// for none), "names" (an array, or
// None when no names were asked for), "errors" (a list of (row, column)),
// "iron_errors" (a list of (row, text): iron the rule made above 100 wt %),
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
    const std::optional<py::array_t<double, py::array::c_style>>& sigmas) {
  if (rows < 0) throw py::value_error("rows must not be negative");
  if (jobs < 1) throw py::value_error("jobs must be at least 1");
  if (recalcMode < kWaterCO2Free || recalcMode > kDontRecalculate) {
    throw py::value_error("recalculation must be 1, 2 or 3");
  }
  if (CO2usage < kCO2AsOthers || CO2usage > kCO2AsCaMgFeCarb) {
    throw py::value_error("CO2 usage must be 1, 2 or 3");
  }
  const std::vector<InputColumn> columns =
      InputColumns(values, roles, fields, factors, inPpm, rows);
  if (plutonic && plutonic->size() != rows) {
    throw py::value_error("plutonic must hold one truth value per row");
  }
  if (metamorphic && metamorphic->size() != rows) {
    throw py::value_error("metamorphic must hold one truth value per row");
  }

  std::optional<SpecimenNames> specimens;
  if (names) {
    specimens.emplace(*names, rows);
  }

  py::array_t<double> resultValues = FreshResultArray(numResultValues, rows);
  py::array_t<bool> balanced(rows);
  py::array_t<std::int16_t> codes({py::ssize_t{10}, py::ssize_t{rows}});
  py::array_t<double> ACNK(rows);
  py::array_t<double> ANK(rows);
  NamingResult result;
  result.values = resultValues.mutable_data();
  result.balanced = balanced.mutable_data();
  result.root.codes = codes.mutable_data(0);
  result.field.codes = codes.mutable_data(1);
  result.qualifier.codes = codes.mutable_data(2);
  result.jensen.codes = codes.mutable_data(3);
  result.afm.codes = codes.mutable_data(4);
  result.qapf.codes = codes.mutable_data(5);
  result.alumina.codes = codes.mutable_data(6);
  result.frost.codes = codes.mutable_data(7);
  result.k2oSeries.codes = codes.mutable_data(8);
  result.namingFlags.codes = codes.mutable_data(9);
  result.ACNK = ACNK.mutable_data();
  result.ANK = ANK.mutable_data();
  NamingOptions options;
  options.recalcMode = static_cast<ERecalculate>(recalcMode);
  options.CO2usage = static_cast<ECO2Usage>(CO2usage);
  options.withNames = withNames && names.has_value();
  options.iron = IronOptionsOf(iron, adjustAllIron);
  options.jobs = jobs;
  // The names, each a str the interpreter makes, are made as the runs of
  // rows are named.
  py::object amendedNames = py::none();
  PyObject** nameSlots = nullptr;
  if (options.withNames) {
    py::array slots(py::dtype("O"), std::vector<py::ssize_t>{rows});
    nameSlots = static_cast<PyObject**>(slots.mutable_data());
    amendedNames = slots;
  }
  const auto namesReady = [&](long first, const peloran_python::NameRun& run) {
    py::gil_scoped_acquire locked;
    PutNames(run, first, result.root.codes, nameSlots);
  };
  if (plutonic) options.plutonic = plutonic->data();
  if (metamorphic) options.metamorphic = metamorphic->data();
  std::optional<peloran_python::BatchDraws> batchDraws;
  if (draws > 0) {
    batchDraws.emplace(draws, seed, confidence, sigma, lines, sigmas, rows);
    batchDraws->Attach(options, result);
  }
  {
    py::gil_scoped_release unlocked;
    peloran_python::NameColumns(columns,
                                specimens ? specimens->data() : nullptr, rows,
                                options, result, namesReady);
  }

  py::dict out;
  out["values"] = resultValues;
  out["balanced"] = balanced;
  out["root"] = py::make_tuple(codes[py::int_(0)], TextList(result.root.texts));
  out["field"] =
      py::make_tuple(codes[py::int_(1)], TextList(result.field.texts));
  out["qualifier"] =
      py::make_tuple(codes[py::int_(2)], TextList(result.qualifier.texts));
  out[kResultJensenLabel] =
      py::make_tuple(codes[py::int_(3)], TextList(result.jensen.texts));
  out[kResultAFMLabel] =
      py::make_tuple(codes[py::int_(4)], TextList(result.afm.texts));
  const peloran_python::CodedTexts* rockSchemes[] = {
      &result.qapf, &result.alumina, &result.frost, &result.k2oSeries};
  const char* rockSchemeLabels[] = {kResultQAPFLabel, kResultAluminaLabel,
                                    kResultFrostLabel, kResultK2OSeriesLabel};
  for (int k = 0; k < 4; ++k) {
    out[rockSchemeLabels[k]] =
        py::make_tuple(codes[py::int_(5 + k)], TextList(rockSchemes[k]->texts));
  }
  out["naming_flags"] =
      py::make_tuple(codes[py::int_(9)], TextList(result.namingFlags.texts));
  out[kResultACNKLabel] = ACNK;
  out[kResultANKLabel] = ANK;
  out["names"] = amendedNames;
  py::list errors;
  for (const auto& error : result.errors) {
    errors.append(py::make_tuple(error.row, error.column));
  }
  out["errors"] = errors;
  py::list ironErrors;
  for (const auto& error : result.ironErrors) {
    ironErrors.append(py::make_tuple(error.row, TextOf(error.text)));
  }
  out["iron_errors"] = ironErrors;
  out["without_SiO2"] = result.withoutSiO2;
  out["summary_rows"] = result.summaryRows;
  out["without_values"] = result.withoutValues;
  out["iron"] = IronCountsDict(result.iron);
  if (batchDraws) batchDraws->AddTo(out);
  return out;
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

// What a column label stands for, by the importer's label rules: (use,
// field, factor, in_ppm, priority), use one of "unused", "name",
// "field", "total_FeO", "total_Fe2O3", "volatiles", "rock_type", "method",
// "uncertainty" (field: the value slot of its 1 sigma); priority
// ranks the name and the rock-type columns, 0 for the best.
py::tuple MeaningOfLabel(const std::string& label) {
  using peloran_import::ColumnUse;
  const peloran_import::LabelMeaning m = peloran_import::MeaningOfLabel(label);
  const char* use = "unused";
  switch (m.use) {
    case ColumnUse::kName:
      use = "name";
      break;
    case ColumnUse::kField:
      use = "field";
      break;
    case ColumnUse::kTotalIronAsFeO:
      use = "total_FeO";
      break;
    case ColumnUse::kTotalIronAsFe2O3:
      use = "total_Fe2O3";
      break;
    case ColumnUse::kReportedVolatiles:
      use = "volatiles";
      break;
    case ColumnUse::kRockType:
      use = "rock_type";
      break;
    case ColumnUse::kMethod:
      use = "method";
      break;
    case ColumnUse::kUncertainty:
      use = "uncertainty";
      break;
    case ColumnUse::kUnused:
      break;
  }
  // An uncertainty column gives the value slot whose 1 sigma it holds.
  return py::make_tuple(
      use, m.use == ColumnUse::kUncertainty ? m.sigmaSlot : m.field,
      m.toWeightPercent, m.inPpm,
      m.use == ColumnUse::kRockType ? m.rockTypePriority : m.namePriority);
}

// Reads the file at path by the program's readers; see peloran.read.
py::dict ReadFile(const std::string& path, const std::string& inputFormat,
                  const std::string& iron, bool adjustAllIron,
                  bool skipDataErrors, const std::string& rockType, int jobs,
                  std::size_t partBytes, const std::string& belowDetection,
                  const std::string& mergeRows) {
  using peloran_import::InputFormat;
  if (jobs < 1) throw py::value_error("jobs must be at least 1");
  peloran_python::ReadOptions options;
  options.jobs = jobs;
  options.partBytes = partBytes;
  if (inputFormat == "peloran" || inputFormat == "delimited") {
    options.detect = false;
    options.format = inputFormat == "peloran" ? InputFormat::kPeloran
                                              : InputFormat::kDelimited;
  } else if (inputFormat != "auto") {
    throw py::value_error(
        "input_format must be \"auto\", \"peloran\" or \"delimited\"");
  }
  options.iron = IronOptionsOf(iron, adjustAllIron);
  options.skipDataErrors = skipDataErrors;
  if (!FindOptionWord<RockTypeChoice>(kRockTypeWords, rockType,
                                      options.rockType)) {
    throw py::value_error("unknown rock type: " + rockType);
  }
  if (!FindOptionWord<peloran_import::BelowDetection>(
          peloran_import::kBelowDetectionWords, belowDetection,
          options.belowDetection)) {
    throw py::value_error("unknown below_detection: " + belowDetection);
  }
  if (!FindOptionWord<peloran_import::MergeRows>(
          peloran_import::kMergeRowsWords, mergeRows, options.mergeRows)) {
    throw py::value_error("unknown merge_rows: " + mergeRows);
  }
  peloran_python::ReadColumns read;
  {
    py::gil_scoped_release unlocked;
    read = peloran_python::ReadAnalysisFile(path, options);
  }

  const auto rows = static_cast<py::ssize_t>(read.nameEnds.size());
  // Field after field, as the naming takes its columns.
  py::array_t<double> values({py::ssize_t{numAnalysedFields}, rows});
  double* v = values.mutable_data();
  for (py::ssize_t r = 0; r < rows; ++r) {
    for (int i = 0; i < numAnalysedFields; ++i) {
      v[i * rows + r] = read.values[r * numAnalysedFields + i];
    }
  }
  py::array names(py::dtype("O"), std::vector<py::ssize_t>{rows});
  auto** slot = static_cast<PyObject**>(names.mutable_data());
  std::string text;
  std::size_t start = 0;
  for (py::ssize_t r = 0; r < rows; ++r) {
    text.clear();
    peloran_python::AppendAsUtf8(
        std::string_view(read.names).substr(start, read.nameEnds[r] - start),
        text);
    start = read.nameEnds[r];
    PyObject* name = PyUnicode_DecodeUTF8(text.data(), text.size(), "strict");
    if (name == nullptr) throw py::error_already_set();
    Py_XDECREF(slot[r]);
    slot[r] = name;
  }
  // The flags of a file take a few values only.
  std::vector<unsigned> flagValues;
  py::array_t<std::int16_t> flagCodes(rows);
  for (py::ssize_t r = 0; r < rows; ++r) {
    const auto known =
        std::find(flagValues.begin(), flagValues.end(), read.flags[r]);
    flagCodes.mutable_data()[r] =
        static_cast<std::int16_t>(known - flagValues.begin());
    if (known == flagValues.end()) flagValues.push_back(read.flags[r]);
  }
  py::list flagTexts;
  for (unsigned flags : flagValues) {
    flagTexts.append(peloran_import::FlagsText(flags));
  }
  py::array_t<std::int16_t> ironCodes(rows);
  for (py::ssize_t r = 0; r < rows; ++r) {
    ironCodes.mutable_data()[r] = static_cast<std::int16_t>(read.iron[r]);
  }
  const peloran_import::ImportCounts& c = read.counts;
  py::dict counts;
  counts["rows"] = c.rows;
  counts["analyses"] = c.analyses;
  counts["no_major_oxide"] = c.noMajorOxide;
  counts["majors_without_SiO2"] = c.majorsWithoutSiO2;
  counts["data_errors"] = c.dataErrors;
  counts["footer_line"] = c.footerLine;
  counts["merged_samples"] = c.mergedSamples;
  counts["merged_rows"] = c.mergedRows;
  py::dict flagCounts;
  flagCounts["hydrous"] = c.flags.tooHydrous;
  flagCounts["total"] = c.flags.totalOutOfRange;
  flagCounts["iron-split"] = c.flags.ironSplit;
  flagCounts["below-detection"] = c.flags.belowDetection;
  py::list columns;
  for (const peloran_import::ColumnInfo& column : read.columns) {
    py::dict d = CountsDict(column.counts);
    d["label"] = TextOf(column.label);
    d["use"] = MeaningOfLabel(column.label)[0];
    d["stem"] = TextOf(column.meaning.stem);
    columns.append(d);
  }
  py::list skipped;
  for (const peloran_import::DataError& error : read.skipped) {
    skipped.append(py::make_tuple(error.line, error.column, TextOf(error.label),
                                  TextOf(error.cell),
                                  TextOf(error.Describe())));
  }

  py::dict out;
  out["format"] =
      read.format == InputFormat::kPeloran ? "peloran" : "delimited";
  out["delimiter"] = std::string(1, read.delimiter);
  out["names"] = names;
  out["values"] = values;
  out["lines"] = py::array_t<long>(rows, read.lines.data());
  out["flags"] = py::make_tuple(flagCodes, flagTexts);
  out["iron_given"] = py::make_tuple(ironCodes, TextList(read.ironTexts));
  out["counts"] = counts;
  out["flag_counts"] = flagCounts;
  out["iron"] = IronCountsDict(c.iron);
  out["columns"] = columns;
  out["skipped"] = skipped;
  out["encoding"] = read.encoding;
  py::list summaryRows;
  for (const std::string& label : read.summaryRows) {
    summaryRows.append(TextOf(label));
  }
  out["summary_rows"] = summaryRows;
  out["rows_without_values"] = read.rowsWithoutValues;
  out["traces"] = peloran_python::TraceColumnsOf(
      read.traceElements, read.traces, read.nameEnds.size());
  if (read.plutonic.empty() && options.rockType == RockTypeChoice::kAuto) {
    out["plutonic"] = py::none();
  } else {
    py::array_t<bool> plutonicRows(rows);
    std::copy(read.plutonic.begin(), read.plutonic.end(),
              plutonicRows.mutable_data());
    out["plutonic"] = plutonicRows;
  }
  if (read.metamorphic.empty() && options.rockType == RockTypeChoice::kAuto) {
    out["metamorphic"] = py::none();
  } else {
    py::array_t<bool> metamorphicRows(rows);
    std::copy(read.metamorphic.begin(), read.metamorphic.end(),
              metamorphicRows.mutable_data());
    out["metamorphic"] = metamorphicRows;
  }
  out["no_analyses"] = read.noAnalyses;
  out["cut_short_line"] = read.cutShortLine;
  out["cut_short_text"] = std::string(peloran_import::kLastLineCutShort);
  return out;
}

// The diagram's coordinates are given to the hundredth of a weight %: the
// field corners are published to the tenth, and the crossings of the rules'
// six-decimal lines (45.000002 for 45) are known to no more than that.
inline constexpr double kTASPointsPerWtPercent = 100;

// A coordinate of the diagram rounded to the hundredth of a weight %.
double TASCoordinate(double value) {
  return std::round(value * kTASPointsPerWtPercent) / kTASPointsPerWtPercent;
}

// The TAS diagram as the naming rules bound its fields, on the standard
// axes: the boundary segments as (x0, y0, x1, y1) and the fields as
// (symbol, name, label x, label y, outline rings), in weight % to the
// hundredth.
py::dict TASGeometry() {
  const diagram::TASGeometry geometry = diagram::DeriveTASGeometry();
  const auto point = [](const STASPoint& p) {
    return py::make_tuple(TASCoordinate(p.x), TASCoordinate(p.y));
  };
  py::list boundaries;
  for (const diagram::TASSegment& s : geometry.boundaries) {
    boundaries.append(
        py::make_tuple(TASCoordinate(s.from.x), TASCoordinate(s.from.y),
                       TASCoordinate(s.to.x), TASCoordinate(s.to.y)));
  }
  py::list fields;
  for (const diagram::TASField& f : geometry.fields) {
    py::list rings;
    for (const auto& ring : f.outline) {
      py::list points;
      for (const STASPoint& p : ring) points.append(point(p));
      rings.append(points);
    }
    fields.append(py::make_tuple(f.symbol, f.name, TASCoordinate(f.label.x),
                                 TASCoordinate(f.label.y), rings));
  }
  py::dict out;
  out["boundaries"] = boundaries;
  out["fields"] = fields;
  out["box"] = py::make_tuple(geometry.box.minSiO2, geometry.box.maxSiO2,
                              geometry.box.minTAlk, geometry.box.maxTAlk);
  return out;
}

// The options of a drawing from the module's words; a value error for a
// word or size the program refuses.
diagram::DiagramOptions DrawingOptionsOf(const std::string& title,
                                         const std::string& labels,
                                         const std::string& density, int width,
                                         int height,
                                         const std::string& groupTitle) {
  diagram::DiagramOptions options;
  options.title = title;
  if (labels == "symbols") {
    options.labels = diagram::FieldLabels::kSymbols;
  } else if (labels == "names") {
    options.labels = diagram::FieldLabels::kNames;
  } else if (labels == "none") {
    options.labels = diagram::FieldLabels::kNone;
  } else {
    throw py::value_error("labels must be \"symbols\", \"names\" or \"none\"");
  }
  if (density == "auto") {
    options.density = diagram::DensityMode::kAuto;
  } else if (density == "on") {
    options.density = diagram::DensityMode::kOn;
  } else if (density == "off") {
    options.density = diagram::DensityMode::kOff;
  } else {
    throw py::value_error("density must be \"auto\", \"on\" or \"off\"");
  }
  options.width = width;
  options.height = height;
  options.groupTitle = groupTitle;
  if (const std::string problem = diagram::CheckOptions(options);
      !problem.empty()) {
    throw py::value_error(problem);
  }
  return options;
}

// Draws the named analyses (SiO2 and TAlk as named, root and field symbol
// as (codes, texts), amended names, and the group of each with the group
// labels) as the TAS diagram's SVG text.
std::string TASSvg(const py::array_t<double, py::array::c_style>& SiO2,
                   const py::array_t<double, py::array::c_style>& TAlk,
                   const py::array_t<std::int16_t, py::array::c_style>& root,
                   const std::vector<std::string>& rootTexts,
                   const py::array_t<std::int16_t, py::array::c_style>& field,
                   const std::vector<std::string>& fieldTexts,
                   const std::vector<std::string>& names,
                   const py::array_t<std::int32_t, py::array::c_style>& group,
                   const std::vector<std::string>& groupLabels,
                   const std::string& groupTitle, const std::string& title,
                   const std::string& labels, const std::string& density,
                   int width, int height) {
  const py::ssize_t rows = SiO2.size();
  if (TAlk.size() != rows || root.size() != rows || field.size() != rows ||
      group.size() != rows || static_cast<py::ssize_t>(names.size()) != rows) {
    throw py::value_error("every column must hold one value per analysis");
  }
  const diagram::DiagramOptions options =
      DrawingOptionsOf(title, labels, density, width, height, groupTitle);
  const auto text = [](const std::vector<std::string>& texts, int code) {
    if (code < 0 || code >= static_cast<int>(texts.size())) {
      throw py::value_error("a code names no text");
    }
    return std::string_view(texts[code]);
  };
  // The groups colour the points under their title; without a title they
  // are told apart as the files of `peloran plot` are.
  std::vector<int> groups;
  diagram::TASDiagram drawing(options);
  for (const std::string& label : groupLabels) {
    groups.push_back(groupTitle.empty() ? drawing.AddFile(label)
                                        : drawing.AddGroup(label));
  }
  const double* x = SiO2.data();
  const double* y = TAlk.data();
  for (py::ssize_t r = 0; r < rows; ++r) {
    const int g = group.data()[r];
    if (g < 0 || g >= static_cast<int>(groups.size())) {
      throw py::value_error("a group code names no group");
    }
    drawing.Add(
        diagram::PlottedAnalysis{x[r], y[r], text(rootTexts, root.data()[r]),
                                 text(fieldTexts, field.data()[r]), names[r],
                                 groupTitle.empty() ? groups[g] : 0,
                                 groupTitle.empty() ? -1 : groups[g]});
  }
  std::ostringstream svg;
  {
    py::gil_scoped_release unlocked;
    drawing.WriteSVG(svg);
  }
  return svg.str();
}

// Draws the named analyses (their numResultValues values each, row after
// row, as the result holds them; root name, field symbol and qualifier as
// (codes, texts); amended names; the group of each with the group labels)
// as the diagram kind of `peloran plot --diagram` other than tas.
std::string SchemeSvg(
    const std::string& kind,
    const py::array_t<double, py::array::c_style>& values,
    const py::array_t<std::int16_t, py::array::c_style>& root,
    const std::vector<std::string>& rootTexts,
    const py::array_t<std::int16_t, py::array::c_style>& field,
    const std::vector<std::string>& fieldTexts,
    const py::array_t<std::int16_t, py::array::c_style>& qualifier,
    const std::vector<std::string>& qualifierTexts,
    const std::vector<std::string>& names,
    const py::array_t<std::int32_t, py::array::c_style>& group,
    const std::vector<std::string>& groupLabels, const std::string& groupTitle,
    const std::string& title, const std::string& labels,
    const std::string& density, int width, int height) {
  const py::ssize_t rows = root.size();
  if (values.size() != rows * numResultValues || field.size() != rows ||
      qualifier.size() != rows || group.size() != rows ||
      static_cast<py::ssize_t>(names.size()) != rows) {
    throw py::value_error("every column must hold one value per analysis");
  }
  diagram::DiagramKind chosen = diagram::DiagramKind::kTAS;
  if (!FindOptionWord<diagram::DiagramKind>(diagram::kDiagramWords, kind,
                                            chosen) ||
      chosen == diagram::DiagramKind::kTAS) {
    throw py::value_error("no such diagram: " + kind);
  }
  const diagram::DiagramOptions options =
      DrawingOptionsOf(title, labels, density, width, height, groupTitle);
  const auto text = [](const std::vector<std::string>& texts, int code) {
    if (code < 0 || code >= static_cast<int>(texts.size())) {
      throw py::value_error("a code names no text");
    }
    return std::string_view(texts[code]);
  };
  // Each row's analysis and norm, and its names, as the diagram takes them.
  const auto draw = [&](auto& drawing, const auto& add) {
    std::vector<int> groups;
    for (const std::string& label : groupLabels) {
      groups.push_back(groupTitle.empty() ? drawing.AddFile(label)
                                          : drawing.AddGroup(label));
    }
    for (py::ssize_t r = 0; r < rows; ++r) {
      const int g = group.data()[r];
      if (g < 0 || g >= static_cast<int>(groups.size())) {
        throw py::value_error("a group code names no group");
      }
      SOxidepc oxide{};
      SNormpc norm{};
      const double* row = values.data() + r * numResultValues;
      std::copy(row, row + numOxides, oxide.wt);
      std::copy(row + numOxides, row + numResultValues, norm.wt);
      add(drawing, oxide, norm, text(rootTexts, root.data()[r]),
          !text(fieldTexts, field.data()[r]).empty(),
          std::string(text(qualifierTexts, qualifier.data()[r])), names[r],
          groupTitle.empty() ? groups[g] : 0,
          groupTitle.empty() ? -1 : groups[g]);
    }
    std::ostringstream svg;
    {
      py::gil_scoped_release unlocked;
      drawing.WriteSVG(svg);
    }
    return svg.str();
  };
  if (chosen == diagram::DiagramKind::kJensen ||
      chosen == diagram::DiagramKind::kAFM) {
    const diagram::TernaryScheme& scheme = chosen == diagram::DiagramKind::kAFM
                                               ? diagram::kAFMScheme
                                               : diagram::kJensenScheme;
    diagram::TernaryDiagram drawing(scheme, options);
    return draw(drawing, [&scheme](diagram::TernaryDiagram& d,
                                   const SOxidepc& oxide, const SNormpc&,
                                   std::string_view rootName, bool inTASField,
                                   const std::string& qualifierText,
                                   std::string_view name, int file, int g) {
      d.Add({scheme.point(oxide), scheme.classOf(oxide, qualifierText.c_str()),
             rootName, inTASField, name, file, g});
    });
  }
  diagram::BinaryDiagram drawing(*diagram::BinarySchemeOf(chosen), options);
  return draw(drawing, [](diagram::BinaryDiagram& d, const SOxidepc& oxide,
                          const SNormpc& norm, std::string_view rootName,
                          bool inTASField, const std::string&,
                          std::string_view name, int file, int g) {
    d.Add({oxide, norm, rootName, inTASField, name, file, g});
  });
}

// The SVG document svg rendered as "png" (at dpi) or "pdf", as bytes.
py::bytes RenderPicture(const std::string& svg, const std::string& format,
                        int dpi) {
  diagram::PictureFormat picture = diagram::PictureFormat::kSvg;
  if (format == "png") {
    picture = diagram::PictureFormat::kPng;
  } else if (format == "pdf") {
    picture = diagram::PictureFormat::kPdf;
  } else if (format != "svg") {
    throw py::value_error("format must be \"svg\", \"png\" or \"pdf\"");
  }
  if (dpi < diagram::kMinDpi || dpi > diagram::kMaxDpi) {
    throw py::value_error("dpi must be from " +
                          std::to_string(diagram::kMinDpi) + " to " +
                          std::to_string(diagram::kMaxDpi));
  }
  std::string bytes;
  std::string error;
  bool rendered = false;
  {
    py::gil_scoped_release unlocked;
    rendered = diagram::RenderPicture(svg, picture, dpi, bytes, error);
  }
  if (!rendered) throw py::value_error("cannot be rendered: " + error);
  return py::bytes(bytes);
}

template <std::size_t N>
py::list Labels(const CStr6 (&labels)[N]) {
  py::list list;
  for (const CStr6& label : labels) list.append(label.name);
  return list;
}

// {word: the engine's value} of an option, in the order of its words.
template <typename Value>
py::dict WordValues(std::span<const OptionWord<Value>> words) {
  py::dict values;
  for (const OptionWord<Value>& entry : words) {
    values[py::str(std::string(entry.word))] = static_cast<int>(entry.value);
  }
  return values;
}

// The words of every option that the module shares with the command line,
// and their defaults, under the module's keyword names.
void AddOptionWords(py::module_& m) {
  py::dict words;
  words["recalc"] = WordValues<ERecalculate>(kRecalcWords);
  words["co2"] = WordValues<ECO2Usage>(kCO2Words);
  words["on_error"] = WordValues<OnDataError>(kOnErrorWords);
  words["input_format"] = WordValues<InputFormatChoice>(kInputFormatWords);
  words["labels"] = WordValues<diagram::FieldLabels>(diagram::kFieldLabelWords);
  words["density"] = WordValues<diagram::DensityMode>(diagram::kDensityWords);
  words["rock_type"] = WordValues<RockTypeChoice>(kRockTypeWords);
  words["below_detection"] = WordValues<peloran_import::BelowDetection>(
      peloran_import::kBelowDetectionWords);
  words["merge_rows"] =
      WordValues<peloran_import::MergeRows>(peloran_import::kMergeRowsWords);
  py::list iron;
  for (std::string_view word : kIronWords) iron.append(std::string(word));
  words["iron"] = iron;
  m.attr("option_words") = words;
  py::dict defaults;
  defaults["recalc"] = std::string(kDefaultRecalc);
  defaults["co2"] = std::string(kDefaultCO2);
  defaults["on_error"] = std::string(kDefaultOnError);
  defaults["input_format"] = std::string(kDefaultInputFormat);
  defaults["iron"] = std::string(kDefaultIron);
  defaults["labels"] = std::string(diagram::kDefaultFieldLabels);
  defaults["density"] = std::string(diagram::kDefaultDensity);
  defaults["rock_type"] = std::string(kDefaultRockType);
  defaults["below_detection"] =
      std::string(peloran_import::kDefaultBelowDetection);
  defaults["merge_rows"] = std::string(peloran_import::kDefaultMergeRows);
  m.attr("option_defaults") = defaults;
}

}  // namespace

PYBIND11_MODULE(_engine, m) {
  m.doc() = "The PELORAN engine over NumPy arrays; use the package peloran.";
  SetReportStream(DiscardingStream());

  m.attr("oxide_labels") = Labels(oNames);
  m.attr("norm_labels") = Labels(nNames);
  m.attr("result_value_labels") = ResultValueLabels();
  m.attr("above_most_weight_percent") =
      std::string(peloran_import::kAboveMostWeightPercent);
  m.attr("most_weight_percent") = peloran_import::kMostWeightPercent;
  m.attr("num_analysed_fields") = numAnalysedFields;
  m.attr("version") = PELORAN_VERSION;
  AddOptionWords(m);
  peloran_python::AddTraceBindings(m);
  m.attr("scheme_words") = py::make_tuple(
      SchemeWord(NamingScheme::kVolcanic), SchemeWord(NamingScheme::kPlutonic),
      SchemeWord(NamingScheme::kMetamorphic));

  m.def("name_columns", &NameColumnsForPython, py::arg("values"),
        py::arg("roles"), py::arg("fields"), py::arg("factors"),
        py::arg("in_ppm"), py::arg("rows"), py::arg("names"),
        py::arg("with_names"), py::arg("recalc"), py::arg("co2"),
        py::arg("iron"), py::arg("adjust_all_iron"), py::arg("jobs"),
        py::arg("plutonic") = py::none(), py::arg("metamorphic") = py::none(),
        py::arg("draws") = 0, py::arg("seed") = uncertainty::kDefaultSeed,
        py::arg("confidence") = uncertainty::kDefaultConfidence,
        py::arg("sigma") = "", py::arg("lines") = py::none(),
        py::arg("sigmas") = py::none(),
        "Names a batch held in columns; see peloran.name.");
  m.def("check_sigma", &peloran_python::CheckSigmaText, py::arg("text"),
        "Raises ValueError for a fault of the lines of a sigma file.");
  m.def("usable_processors", &UsableProcessors,
        "The processors this process may run on, as --jobs counts them.");
  m.def(
      "says_plutonic",
      [](const std::string& cell) { return SaysPlutonic(cell); },
      py::arg("cell"),
      "Whether the cell of a rock-type column makes the rock plutonic.");
  m.def(
      "says_metamorphic",
      [](const std::string& cell) { return SaysMetamorphic(cell); },
      py::arg("cell"),
      "Whether the cell of a rock-type column makes the rock metamorphic.");
  m.def("read_cells", &ReadCells, py::arg("cells"), py::arg("missing"),
        "Reads the cells of an object column as values.");
  m.def("count_numbers", &CountNumbers, py::arg("values"),
        "The cell counts of a numeric column.");
  m.def("meaning_of_label", &MeaningOfLabel, py::arg("label"),
        "What a column label stands for, by the importer's label rules.");
  m.def("read_file", &ReadFile, py::arg("path"), py::arg("input_format"),
        py::arg("iron"), py::arg("adjust_all_iron"),
        py::arg("skip_data_errors"),
        py::arg("rock_type") = std::string(kDefaultRockType),
        py::arg("jobs") = 1, py::arg("part_bytes") = 0,
        py::arg("below_detection") =
            std::string(peloran_import::kDefaultBelowDetection),
        py::arg("merge_rows") = std::string(peloran_import::kDefaultMergeRows),
        "Reads an analysis file by the program's readers; see peloran.read.");
  m.def("tas_geometry", &TASGeometry,
        "The TAS boundaries and fields as the naming rules bound them.");
  m.def("tas_svg", &TASSvg, py::arg("SiO2"), py::arg("TAlk"), py::arg("root"),
        py::arg("root_texts"), py::arg("field"), py::arg("field_texts"),
        py::arg("names"), py::arg("group"), py::arg("group_labels"),
        py::arg("group_title"), py::arg("title"), py::arg("labels"),
        py::arg("density"), py::arg("width"), py::arg("height"),
        "Draws named analyses as the TAS diagram; see peloran.tas_svg.");
  m.def("scheme_svg", &SchemeSvg, py::arg("diagram"), py::arg("values"),
        py::arg("root"), py::arg("root_texts"), py::arg("field"),
        py::arg("field_texts"), py::arg("qualifier"),
        py::arg("qualifier_texts"), py::arg("names"), py::arg("group"),
        py::arg("group_labels"), py::arg("group_title"), py::arg("title"),
        py::arg("labels"), py::arg("density"), py::arg("width"),
        py::arg("height"),
        "Draws named analyses as a diagram other than TAS; see "
        "peloran.tas_svg.");
  m.attr("diagram_words") =
      WordValues<diagram::DiagramKind>(diagram::kDiagramWords);
  m.def("render_picture", &RenderPicture, py::arg("svg"), py::arg("format"),
        py::arg("dpi"), "An SVG document rendered as PNG or PDF bytes.");
  m.attr("default_dpi") = diagram::kDefaultDpi;
  m.attr("dpi_limits") = py::make_tuple(diagram::kMinDpi, diagram::kMaxDpi);
  static const py::exception<peloran_python::ReadError> readError(
      m, "ReadError", PyExc_ValueError);
  // A file that cannot be opened or read is an OSError of the system's kind
  // (FileNotFoundError, IsADirectoryError ...), with errno and file name;
  // any other ReadError names its cell as valid UTF-8.
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const peloran_python::FileError& error) {
      const py::object kind = py::reinterpret_borrow<py::object>(PyExc_OSError);
      // The name as the system gave it, bytes that are no UTF-8 included.
      const py::object path =
          py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
              error.path().data(),
              static_cast<Py_ssize_t>(error.path().size())));
      if (!path) throw py::error_already_set();
      const py::object instance =
          kind(error.code(), std::strerror(error.code()), path);
      PyErr_SetObject(PyExc_OSError, instance.ptr());
    } catch (const peloran_python::ReadError& error) {
      // The message quotes cells of the file, which may be Latin-1 or hold
      // control characters: these are shown as escapes, as every report
      // of the command line shows them.
      PyErr_SetObject(readError.ptr(),
                      TextOf(EscapedControls(error.what())).ptr());
    }
  });
}
