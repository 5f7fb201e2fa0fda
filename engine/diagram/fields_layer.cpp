// The fields of the TAS diagram: their boundaries, an unpainted area per
// field for editors, and their labels.

#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/legend_layout.h"
#include "engine/diagram/printed_names.h"
#include "engine/diagram/svg_text.h"
#include "engine/diagram/tas_diagram.h"

namespace diagram {

void TASDiagram::WriteFields(std::string& svg, const DiagramFrame& frame,
                             const TASGeometry& geometry) const {
  svg += "<g id=\"fields\">\n";
  // The areas, unpainted, so that an editor can give a field a colour.
  for (const TASField& field : geometry.fields) {
    svg += "<path id=\"field-" + field.symbol +
           "\" fill=\"none\" stroke=\"none\" d=\"";
    for (const auto& ring : field.outline) {
      char command = 'M';
      for (const STASPoint& p : ring) {
        svg += command;
        Num(svg, frame.X(p.x));
        svg += ' ';
        Num(svg, frame.Y(p.y));
        command = 'L';
      }
      svg += 'Z';
    }
    svg +=
        "\"><title>" + XmlText(PrintedName(field.name)) + "</title></path>\n";
  }
  std::string d;
  for (const TASSegment& segment : geometry.boundaries) {
    d += 'M';
    Num(d, frame.X(segment.from.x));
    d += ' ';
    Num(d, frame.Y(segment.from.y));
    d += 'L';
    Num(d, frame.X(segment.to.x));
    d += ' ';
    Num(d, frame.Y(segment.to.y));
  }
  if (DrawsDensity()) BoundaryCasing(svg, d);
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"" +
      d + "\"/>\n</g>\n";
}

void TASDiagram::WriteLabels(std::string& svg, const DiagramFrame& frame,
                             const TASGeometry& geometry) const {
  const bool names = options_.labels == FieldLabels::kNames;
  const TextSizes sizes = Sizes();
  const double size = names ? sizes.names : sizes.symbols;
  std::string texts;
  if (options_.labels != FieldLabels::kNone) {
    for (const TASField& field : geometry.fields) {
      const double x = frame.X(field.label.x);
      const double y = frame.Y(field.label.y);
      if (!names) {
        texts += "<text";
        Attr(texts, "x", x);
        Attr(texts, "y", y + 0.35 * size);
        texts += '>' + field.symbol + "</text>\n";
        continue;
      }
      // One word a line, the block centred on the label point.
      const std::string printed = PrintedName(field.name);
      FieldLabel(texts, x, y, Wrap(printed, 1), size);
    }
  }
  FieldLabelGroup(svg, texts, size, DrawsDensity());
}

}  // namespace diagram
