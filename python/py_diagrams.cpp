// The module's diagrams: the TAS boundaries and fields as the naming
// rules bound them, the TAS diagram of named analyses, its rendering.

#include "python/py_diagrams.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/diagram/binary_diagram.h"
#include "engine/diagram/pattern_diagram.h"
#include "engine/diagram/ratio_diagram.h"
#include "engine/diagram/render.h"
#include "engine/diagram/tas_diagram.h"
#include "engine/diagram/tas_fields.h"
#include "engine/diagram/ternary_diagram.h"
#include "engine/run_options.h"
#include "python/array_naming.h"
#include "python/py_conversions.h"

namespace peloran_python {
namespace {

// The diagram's coordinates are given to the hundredth of a weight %: the
// field corners are published to the tenth, and the crossings of the rules'
// six-decimal lines (45.000002 for 45) are known to no more than that.
inline constexpr double kTASPointsPerWtPercent = 100;

// A coordinate of the diagram rounded to the hundredth of a weight %.
double TASCoordinate(double value) {
  return std::round(value * kTASPointsPerWtPercent) / kTASPointsPerWtPercent;
}

}  // namespace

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

namespace {

// The text that code stands for among texts; a value error for a code
// that names none.
std::string_view CodedText(const std::vector<std::string>& texts, int code) {
  if (code < 0 || code >= static_cast<int>(texts.size())) {
    throw py::value_error("a code names no text");
  }
  return texts[code];
}

// Adds the labels to drawing as the groups titled groupTitle, or, without
// a title, as files told apart as those of `peloran plot` are; their
// numbers in the drawing, in the order of the labels.
template <class Drawing>
std::vector<int> AddGroups(Drawing& drawing,
                           const std::vector<std::string>& labels,
                           const std::string& groupTitle) {
  std::vector<int> groups;
  for (const std::string& label : labels) {
    groups.push_back(groupTitle.empty() ? drawing.AddFile(label)
                                        : drawing.AddGroup(label));
  }
  return groups;
}

}  // namespace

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
  // The groups colour the points under their title; without a title they
  // are told apart as the files of `peloran plot` are.
  diagram::TASDiagram drawing(options);
  const std::vector<int> groups = AddGroups(drawing, groupLabels, groupTitle);
  const double* x = SiO2.data();
  const double* y = TAlk.data();
  for (py::ssize_t r = 0; r < rows; ++r) {
    const int g = group.data()[r];
    if (g < 0 || g >= static_cast<int>(groups.size())) {
      throw py::value_error("a group code names no group");
    }
    drawing.Add(diagram::PlottedAnalysis{
        x[r], y[r], CodedText(rootTexts, root.data()[r]),
        CodedText(fieldTexts, field.data()[r]), names[r],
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
  // Each row's analysis and norm, and its names, as the diagram takes them.
  const auto draw = [&](auto& drawing, const auto& add) {
    const std::vector<int> groups = AddGroups(drawing, groupLabels, groupTitle);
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
      add(drawing, oxide, norm, CodedText(rootTexts, root.data()[r]),
          !CodedText(fieldTexts, field.data()[r]).empty(),
          std::string(CodedText(qualifierTexts, qualifier.data()[r])), names[r],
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

std::string TraceSvg(const std::string& kind,
                     const std::vector<std::string>& symbols,
                     const py::array_t<double, py::array::c_style>& ppm,
                     const py::array_t<double, py::array::c_style>& TiO2,
                     const py::array_t<double, py::array::c_style>& K2O,
                     const py::array_t<double, py::array::c_style>& P2O5,
                     const py::array_t<std::int16_t, py::array::c_style>& root,
                     const std::vector<std::string>& rootTexts,
                     const py::array_t<std::int16_t, py::array::c_style>& field,
                     const std::vector<std::string>& fieldTexts,
                     const std::vector<std::string>& names,
                     const py::array_t<std::int32_t, py::array::c_style>& group,
                     const std::vector<std::string>& groupLabels,
                     const std::string& groupTitle, const std::string& title,
                     const std::string& labels, const std::string& density,
                     int width, int height, const std::string& normalise) {
  const py::ssize_t rows = root.size();
  const auto columns = static_cast<py::ssize_t>(symbols.size());
  if (ppm.size() != rows * columns || TiO2.size() != rows ||
      K2O.size() != rows || P2O5.size() != rows || field.size() != rows ||
      group.size() != rows || static_cast<py::ssize_t>(names.size()) != rows) {
    throw py::value_error("every column must hold one value per analysis");
  }
  std::vector<int> elements;
  for (const std::string& symbol : symbols) {
    const int e = peloran_traces::ElementIndex(symbol);
    if (e < 0) throw py::value_error("no trace element " + symbol);
    elements.push_back(e);
  }
  const peloran_traces::Normaliser* normaliser =
      peloran_traces::NormaliserNamed(normalise);
  if (normaliser == nullptr) {
    throw py::value_error("no reference composition " + normalise + ": " +
                          peloran_traces::NormaliserKeys());
  }
  const diagram::DiagramOptions options =
      DrawingOptionsOf(title, labels, density, width, height, groupTitle);
  // Each row's elements, and its names, as the diagram takes them.
  const auto draw = [&](auto& drawing) {
    const std::vector<int> groups = AddGroups(drawing, groupLabels, groupTitle);
    peloran_traces::TraceRow traces;
    for (py::ssize_t r = 0; r < rows; ++r) {
      const int g = group.data()[r];
      if (g < 0 || g >= static_cast<int>(groups.size())) {
        throw py::value_error("a group code names no group");
      }
      traces.ppm = peloran_traces::NoTraces();
      for (py::ssize_t c = 0; c < columns; ++c) {
        const double value = ppm.data()[r * columns + c];
        if (value > 0) traces.ppm[elements[c]] = value;
      }
      traces.TiO2 = TiO2.data()[r];
      traces.K2O = K2O.data()[r];
      traces.P2O5 = P2O5.data()[r];
      drawing.Add({&traces, CodedText(rootTexts, root.data()[r]),
                   !CodedText(fieldTexts, field.data()[r]).empty(), names[r],
                   groupTitle.empty() ? groups[g] : 0,
                   groupTitle.empty() ? -1 : groups[g]});
    }
    std::ostringstream svg;
    {
      py::gil_scoped_release unlocked;
      drawing.WriteSVG(svg);
    }
    return svg.str();
  };
  if (kind == "pearce1996" || kind == "winchester-floyd") {
    diagram::RatioDiagram drawing(kind == "pearce1996"
                                      ? diagram::kPearce1996Scheme
                                      : diagram::kWinchesterFloydScheme,
                                  options);
    return draw(drawing);
  }
  if (kind == "ree" || kind == "spider") {
    diagram::PatternDiagram drawing(
        kind == "ree" ? diagram::kREEScheme : diagram::kSpiderScheme,
        *normaliser, options);
    return draw(drawing);
  }
  throw py::value_error("no diagram of the trace elements: " + kind);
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

}  // namespace peloran_python
