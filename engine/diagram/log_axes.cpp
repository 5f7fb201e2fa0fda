// Logarithmic axes: ticks at each decade and its multiples 2 to 9.

#include "engine/diagram/log_axes.h"

#include <cmath>

#include "engine/diagram/drawing_parts.h"
#include "engine/diagram/svg_text.h"

namespace diagram {
namespace {

// Tick lengths, px: a decade's and a multiple's.
constexpr double kDecadeTick = 6;
constexpr double kMinorTick = 3;
// The space between a tick's label and the axis, px.
constexpr double kLabelGap = 4;
// Decades past this on either side are written as powers of ten.
constexpr int kPlainDecades = 4;

// Appends a tick from (x1, y1) to (x2, y2) to the path d.
void Tick(std::string& d, double x1, double y1, double x2, double y2) {
  d += 'M';
  Num(d, x1);
  d += ' ';
  Num(d, y1);
  d += 'L';
  Num(d, x2);
  d += ' ';
  Num(d, y2);
}

// Calls tick(log10 of the tick's value, true for a decade) for every tick
// within [from, to].
template <class Tick>
void EachTick(double from, double to, Tick tick) {
  for (int decade = static_cast<int>(std::floor(from));
       decade <= static_cast<int>(std::ceil(to)); ++decade) {
    for (int multiple = 1; multiple <= 9; ++multiple) {
      const double at = decade + std::log10(multiple);
      if (at >= from - 1e-9 && at <= to + 1e-9) tick(at, multiple == 1);
    }
  }
}

}  // namespace

double LogFrame::X(double value) const {
  return left + (right - left) * (std::log10(value) - xFrom) / (xTo - xFrom);
}

double LogFrame::Y(double value) const {
  return bottom - (bottom - top) * (std::log10(value) - yFrom) / (yTo - yFrom);
}

std::string DecadeText(int exponent) {
  if (exponent < -kPlainDecades || exponent > kPlainDecades) {
    return "10<tspan baseline-shift=\"super\" font-size=\"9\">" +
           std::to_string(exponent) + "</tspan>";
  }
  if (exponent >= 0) return "1" + std::string(exponent, '0');
  return "0." + std::string(-exponent - 1, '0') + "1";
}

void LogYAxis(std::string& svg, const LogFrame& frame,
              const std::string& title) {
  std::string d, labels;
  EachTick(frame.yFrom, frame.yTo, [&](double at, bool decade) {
    const double y = frame.Y(std::pow(10.0, at));
    Tick(d, frame.left, y, frame.left + (decade ? kDecadeTick : kMinorTick), y);
    if (!decade) return;
    labels += "<text text-anchor=\"end\"";
    Attr(labels, "x", frame.left - kLabelGap);
    Attr(labels, "y", y + kFontSize / 3);
    labels += '>' + DecadeText(static_cast<int>(std::lround(at))) + "</text>\n";
  });
  svg += "<path fill=\"none\" stroke=\"#000\" d=\"" + d + "\"/>\n" + labels;
  const double middle = (frame.top + frame.bottom) / 2;
  svg += "<text text-anchor=\"middle\" transform=\"translate(";
  Num(svg, frame.left - kMarginLeft + kAxisTitleFontSize + 2);
  svg += ' ';
  Num(svg, middle);
  svg += ") rotate(-90)\"";
  Attr(svg, "font-size", kAxisTitleFontSize);
  svg += '>' + title + "</text>\n";
}

void LogXAxis(std::string& svg, const LogFrame& frame,
              const std::string& title) {
  std::string d, labels;
  EachTick(frame.xFrom, frame.xTo, [&](double at, bool decade) {
    const double x = frame.X(std::pow(10.0, at));
    Tick(d, x, frame.bottom, x,
         frame.bottom - (decade ? kDecadeTick : kMinorTick));
    if (!decade) return;
    labels += "<text text-anchor=\"middle\"";
    Attr(labels, "x", x);
    Attr(labels, "y", frame.bottom + kFontSize + kLabelGap);
    labels += '>' + DecadeText(static_cast<int>(std::lround(at))) + "</text>\n";
  });
  svg += "<path fill=\"none\" stroke=\"#000\" d=\"" + d + "\"/>\n" + labels;
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", kAxisTitleFontSize);
  Attr(svg, "x", (frame.left + frame.right) / 2);
  Attr(svg, "y", frame.bottom + kFontSize + kAxisTitleFontSize + 14);
  svg += '>' + title + "</text>\n";
}

void PlotTitle(std::string& svg, const LogFrame& frame,
               const std::string& title) {
  if (title.empty()) return;
  svg += "<text text-anchor=\"middle\"";
  Attr(svg, "font-size", kTitleFontSize);
  Attr(svg, "x", (frame.left + frame.right) / 2);
  Attr(svg, "y", kMarginTop + 18);
  svg += '>' + XmlText(title) + "</text>\n";
}

void PlotBox(std::string& svg, const LogFrame& frame, int width, int height) {
  svg += "<rect fill=\"#fff\" x=\"0\" y=\"0\"";
  Attr(svg, "width", width);
  Attr(svg, "height", height);
  svg += "/>\n<rect fill=\"none\" stroke=\"#000\"";
  Attr(svg, "x", frame.left);
  Attr(svg, "y", frame.top);
  Attr(svg, "width", frame.right - frame.left);
  Attr(svg, "height", frame.bottom - frame.top);
  svg += "/>\n";
}

}  // namespace diagram
