// The module's reading of an analysis file by the program's readers
// (peloran.read), the columns handed back as arrays.

#include "python/py_reading.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/import/fill_rule.h"
#include "engine/import/import_words.h"
#include "engine/run_options.h"
#include "python/array_naming.h"
#include "python/file_reading.h"
#include "python/py_cells.h"
#include "python/py_conversions.h"
#include "python/trace_bindings.h"
#include "python/utf8_text.h"

namespace peloran_python {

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
  if (!FindOptionWord<InputFormatChoice>(kInputFormatWords, inputFormat,
                                         options.inputFormat)) {
    throw py::value_error(
        "input_format must be \"auto\", \"peloran\" or \"delimited\"");
  }
  options.iron = IronOptionsOf(iron, adjustAllIron);
  options.onError = skipDataErrors ? OnDataError::kSkip : OnDataError::kStop;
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
    d["use"] = UseWord(column.meaning.use);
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

}  // namespace peloran_python
