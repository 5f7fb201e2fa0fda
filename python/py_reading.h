// The module's reading of an analysis file (peloran.read).
#ifndef PELORAN_PYTHON_PY_READING_H_
#define PELORAN_PYTHON_PY_READING_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstddef>
#include <string>

namespace peloran_python {

namespace py = pybind11;

// Reads the file at path by the program's readers; see peloran.read.
py::dict ReadFile(const std::string& path, const std::string& inputFormat,
                  const std::string& iron, bool adjustAllIron,
                  bool skipDataErrors, const std::string& rockType, int jobs,
                  std::size_t partBytes, const std::string& belowDetection,
                  const std::string& mergeRows);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_READING_H_
