// The trace elements for the Python module.

#include "python/trace_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <string>

#include "engine/traces/elements.h"
#include "engine/traces/immobile.h"
#include "engine/traces/normalisers.h"

namespace py = pybind11;

namespace peloran_python {
namespace {

using peloran_traces::IndexOf;
using peloran_traces::kElements;
using peloran_traces::TraceValues;

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The reference compositions as a list of dictionaries, the default first.
py::list NormalisersList() {
  py::list out;
  for (const peloran_traces::Normaliser& n : peloran_traces::Normalisers()) {
    py::dict values;
    for (const peloran_traces::ReferenceValue& v : n.values) {
      values[v.element] = v.ppm;
    }
    py::dict d;
    d["key"] = n.key;
    d["legend"] = n.legend;
    d["citation"] = n.citation;
    d["values"] = values;
    out.append(d);
  }
  return out;
}

// The names of Pearce (1996) and of Winchester and Floyd (1977) of each
// row of the columns (ppm; TiO2 in weight %), with their near-boundary
// flags.
py::dict ImmobileNames(const Column& Nb, const Column& Y, const Column& Zr,
                       const Column& Ti, const Column& TiO2) {
  const py::ssize_t rows = Nb.size();
  if (Y.size() != rows || Zr.size() != rows || Ti.size() != rows ||
      TiO2.size() != rows) {
    throw py::value_error("the columns differ in length");
  }
  py::list pearce, winchesterFloyd;
  py::array_t<bool> pearceNear(rows), winchesterFloydNear(rows);
  for (py::ssize_t r = 0; r < rows; ++r) {
    TraceValues ppm = peloran_traces::NoTraces();
    ppm[IndexOf("Nb")] = Nb.data()[r];
    ppm[IndexOf("Y")] = Y.data()[r];
    ppm[IndexOf("Zr")] = Zr.data()[r];
    ppm[IndexOf("Ti")] = Ti.data()[r];
    const peloran_traces::ImmobileRatios ratios =
        peloran_traces::RatiosOf(ppm, TiO2.data()[r]);
    const peloran_traces::ImmobileName p =
        peloran_traces::Pearce1996Name(ratios);
    const peloran_traces::ImmobileName w =
        peloran_traces::WinchesterFloydName(ratios);
    pearce.append(p.name);
    winchesterFloyd.append(w.name);
    pearceNear.mutable_data()[r] = p.nearBoundary;
    winchesterFloydNear.mutable_data()[r] = w.nearBoundary;
  }
  py::dict out;
  out["immobile"] = pearce;
  out["immobile_near_boundary"] = pearceNear;
  out["winchester_floyd"] = winchesterFloyd;
  out["winchester_floyd_near_boundary"] = winchesterFloydNear;
  return out;
}

// The ratios of the pattern of each row, normalised to key, from the
// columns of a dictionary symbol -> ppm (missing elements: not given).
py::dict PatternRatios(const std::string& key, const py::dict& columns,
                       py::ssize_t rows) {
  const peloran_traces::Normaliser* normaliser =
      peloran_traces::NormaliserNamed(key);
  if (normaliser == nullptr) {
    throw py::value_error("no reference composition is named " + key);
  }
  std::vector<std::pair<int, Column>> given;
  for (const auto& [symbol, values] : columns) {
    const int e = peloran_traces::ElementIndex(py::cast<std::string>(symbol));
    if (e < 0) continue;
    Column column = py::cast<Column>(values);
    if (column.size() != rows) {
      throw py::value_error("the columns differ in length");
    }
    given.emplace_back(e, std::move(column));
  }
  const char* labels[] = {"Eu/Eu*", "(La/Yb)N", "(La/Sm)N", "(Gd/Yb)N",
                          "Nb/Nb*"};
  // Five arrays of their own: copies of one array would share its data.
  std::vector<Column> out;
  for (std::size_t i = 0; i < std::size(labels); ++i) out.emplace_back(rows);
  for (py::ssize_t r = 0; r < rows; ++r) {
    TraceValues ppm = peloran_traces::NoTraces();
    for (const auto& [e, column] : given) ppm[e] = column.data()[r];
    const peloran_traces::PatternRatios p =
        peloran_traces::RatiosOfPattern(*normaliser, ppm);
    const double values[] = {p.EuAnomaly, p.LaYb, p.LaSm, p.GdYb, p.NbAnomaly};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
      out[i].mutable_data()[r] = values[i];
    }
  }
  py::dict d;
  for (std::size_t i = 0; i < std::size(labels); ++i) d[labels[i]] = out[i];
  return d;
}

}  // namespace

py::tuple TraceColumnsOf(const std::vector<int>& elements,
                         const std::vector<double>& traces, std::size_t rows) {
  py::list labels;
  for (const int e : elements) {
    labels.append(std::string(kElements[e].symbol) + "_ppm");
  }
  const auto count = static_cast<py::ssize_t>(elements.size());
  const auto n = static_cast<py::ssize_t>(rows);
  py::array_t<double> values({count, n});
  double* v = values.mutable_data();
  for (py::ssize_t r = 0; r < n; ++r) {
    for (py::ssize_t e = 0; e < count; ++e) {
      v[e * n + r] = traces[static_cast<std::size_t>(r * count + e)];
    }
  }
  return py::make_tuple(values, labels);
}

void AddTraceBindings(py::module_& m) {
  py::list symbols;
  for (const peloran_traces::Element& e : kElements) symbols.append(e.symbol);
  m.attr("trace_elements") = symbols;
  m.attr("near_boundary_flag") = peloran_traces::kNearBoundaryFlag;
  m.def("normalisers", &NormalisersList);
  m.def("immobile_names", &ImmobileNames, py::arg("Nb"), py::arg("Y"),
        py::arg("Zr"), py::arg("Ti"), py::arg("TiO2"));
  m.def("pattern_ratios", &PatternRatios, py::arg("key"), py::arg("columns"),
        py::arg("rows"));
}

}  // namespace peloran_python
