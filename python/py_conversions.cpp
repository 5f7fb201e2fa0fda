// The conversions between the engine's values and Python's objects that
// every room of the module uses.

#include "python/py_conversions.h"

#include <ostream>
#include <streambuf>

#include "engine/import/iron.h"
#include "python/array_naming.h"
#include "python/utf8_text.h"

namespace peloran_python {
namespace {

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

}  // namespace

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

// The cell counts of a column or of a file, by kind.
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

}  // namespace peloran_python
