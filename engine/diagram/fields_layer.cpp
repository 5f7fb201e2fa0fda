// The fields of the TAS diagram: their boundaries, an unpainted area per
// field for editors, and their labels.

#include <string>
#include <string_view>
#include <vector>

#include "engine/diagram/drawing_parts.h"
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
    svg += "\"><title>" + XmlText(field.name) + "</title></path>\n";
  }
  svg +=
      "<path id=\"boundaries\" fill=\"none\" stroke=\"#000\" "
      "stroke-width=\"1.2\" stroke-linejoin=\"round\" d=\"";
  for (const TASSegment& segment : geometry.boundaries) {
    svg += 'M';
    Num(svg, frame.X(segment.from.x));
    svg += ' ';
    Num(svg, frame.Y(segment.from.y));
    svg += 'L';
    Num(svg, frame.X(segment.to.x));
    svg += ' ';
    Num(svg, frame.Y(segment.to.y));
  }
  svg += "\"/>\n</g>\n";
}

void TASDiagram::WriteLabels(std::string& svg, const DiagramFrame& frame,
                             const TASGeometry& geometry) const {
  const bool names = options_.labels == FieldLabels::kNames;
  const double size = names ? kNameFontSize : kSymbolFontSize;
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
      FieldLabel(texts, x, y, Wrap(field.name, 1), size);
    }
  }
  FieldLabelGroup(svg, texts, size, DrawsDensity());
}

}  // namespace diagram
