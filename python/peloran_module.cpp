// The extension module peloran._engine: the engine's naming of a batch of
// analyses over NumPy arrays, the importer's reading of cells and labels,
// the program's file readers, and the TAS diagram, each in a room of its
// own (py_naming, py_cells, py_reading, py_diagrams); here the module's
// definition: its constants, its functions and its exceptions.  The pandas
// side lives in the package peloran (python/peloran/), which is all users
// call.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "engine/data_errors.h"
#include "engine/diagram/render.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/escapes.h"
#include "engine/import/fill_rule.h"
#include "engine/import/import_words.h"
#include "engine/import/quality.h"
#include "engine/import/values.h"
#include "engine/parallel/parallel_batch.h"
#include "engine/peloran.h"
#include "engine/plutonic_names.h"
#include "engine/reports.h"
#include "engine/result_columns.h"
#include "engine/run_options.h"
#include "engine/schemes/rock_schemes.h"
#include "python/draw_columns.h"
#include "python/file_reading.h"
#include "python/py_cells.h"
#include "python/py_conversions.h"
#include "python/py_diagrams.h"
#include "python/py_naming.h"
#include "python/py_reading.h"
#include "python/trace_bindings.h"

namespace py = pybind11;

namespace {

using namespace peloran_python;

// The labels of the engine's fields (oxides or norm minerals), as a list.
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
  // The quality flags: the bit of each word, and the text of the flags
  // column, as the CSV table of the command line writes it.
  py::dict flagBits;
  for (unsigned flag :
       {peloran_import::kTooHydrous, peloran_import::kTotalOutOfRange,
        peloran_import::kIronSplit, peloran_import::kBelowDetection}) {
    flagBits[py::str(peloran_import::FlagsText(flag))] = flag;
  }
  m.attr("flag_bits") = flagBits;
  m.def("flags_text", &peloran_import::FlagsText, py::arg("flags"),
        "The flags column's text of the quality flags' bits.");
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
  m.def("plan_header", &PlanHeader, py::arg("labels"),
        "The columns of a header by the importer's rules.");
  m.def("row_is_plutonic", &RowIsPlutonic, py::arg("rock_type"),
        py::arg("cell"),
        "Whether a row gets the plutonic names, by its rock-type cell.");
  m.attr("not_a_number") = std::string(kNotANumber);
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
  m.def(
      "count_elements",
      [](const std::string& svg) { return diagram::CountElements(svg); },
      py::arg("svg"),
      "The elements of an SVG document, as librsvg counts them.");
  m.attr("max_rendered_elements") = diagram::kMaxRenderedElements;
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
