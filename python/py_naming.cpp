// The module's naming of a batch held in NumPy columns: the columns and
// the specimen names taken from Python, the results handed back as arrays.

#include "python/py_naming.h"

#include <sys/mman.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/parallel/parallel_batch.h"
#include "engine/result_columns.h"
#include "engine/schemes/rock_schemes.h"
#include "python/array_naming.h"
#include "python/draw_columns.h"
#include "python/py_conversions.h"

namespace peloran_python {
namespace {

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
                       column.role == ColumnRole::kTotalIronAsFe2O3 ||
                       column.role == ColumnRole::kReportedVolatiles;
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

}  // namespace

// Names a batch; see peloran.name for the meaning.  Returns a dict with
// "values" (numResultValues x rows), "balanced", "flags" (the quality
// flags' bits), "root", "field",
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
  py::array_t<std::uint8_t> flags(rows);
  result.flags = flags.mutable_data();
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
  out["flags"] = flags;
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

}  // namespace peloran_python
