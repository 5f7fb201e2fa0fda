// The conversions between the engine's values and Python's objects that
// every room of the module peloran._engine uses: texts, counts, the iron
// options, and the stream that takes the engine's console reports.
#ifndef PELORAN_PYTHON_PY_CONVERSIONS_H_
#define PELORAN_PYTHON_PY_CONVERSIONS_H_

#include <pybind11/pybind11.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/import/iron.h"
#include "engine/import/quality.h"
#include "engine/import/values.h"
#include "engine/iron_options.h"

namespace peloran_python {

namespace py = pybind11;

// A stream that takes every character and keeps none: the engine's
// reports (the bell of a norm that does not add up, the warning of a
// specimen name cut short) belong on a console, not in a notebook.
std::ostream& DiscardingStream();

// A specimen name as text: UTF-8 where it is valid, Latin-1 elsewhere.
py::str TextOf(std::string_view bytes);

// The texts of a coded result column, as a list.
py::list TextList(const std::vector<std::string>& texts);

// The cell counts of a column or of a file, by kind.
py::dict CountsDict(const peloran_import::ValueCounts& c);

// The counts of the iron of the analyses, by what the iron options made
// of it.
py::dict IronCountsDict(const peloran_import::IronCounts& c);

// The iron options of iron ("measured", "le-maitre-volcanic", ...,
// "fe3-fraction=X") and adjustAll; a ValueError for any other text.
IronOptions IronOptionsOf(const std::string& iron, bool adjustAll);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_CONVERSIONS_H_
