// The module's diagrams (peloran.tas_lines, peloran.tas_svg).
#ifndef PELORAN_PYTHON_PY_DIAGRAMS_H_
#define PELORAN_PYTHON_PY_DIAGRAMS_H_

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace peloran_python {

namespace py = pybind11;

// The TAS diagram as the naming rules bound its fields, on the standard
// axes: the boundary segments as (x0, y0, x1, y1) and the fields as
// (symbol, name, label x, label y, outline rings), in weight % to the
// hundredth.
py::dict TASGeometry();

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
                   int width, int height);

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
    const std::string& density, int width, int height);

// The SVG document svg rendered as "png" (at dpi) or "pdf", as bytes.
py::bytes RenderPicture(const std::string& svg, const std::string& format,
                        int dpi);

}  // namespace peloran_python

#endif  // PELORAN_PYTHON_PY_DIAGRAMS_H_
