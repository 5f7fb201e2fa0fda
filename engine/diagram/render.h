// The TAS diagram as a picture for a journal: its SVG document rendered to
// PNG at a given resolution or to PDF by librsvg with cairo, so that every
// format shows the one drawing.  A library of its own (peloran_render),
// linked by the command line and the Python module; the SVG writer itself
// needs neither.
#ifndef PELORAN_ENGINE_DIAGRAM_RENDER_H_
#define PELORAN_ENGINE_DIAGRAM_RENDER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace diagram {

// The formats a diagram is written in.
enum class PictureFormat { kSvg, kPng, kPdf };

// The format that the extension of a file name asks for, in any letter
// case: .png and .pdf, and SVG for any other name (.svg, none, "-").
PictureFormat FormatOfName(std::string_view name);

// The resolution of a PNG, dots per inch: its default and its limits.  The
// SVG's px are CSS px, 96 to the inch, so that a drawing 900 px wide is
// 9.375 inches wide and at 300 dpi 2813 pixels wide.
inline constexpr int kDefaultDpi = 300;
inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 2400;
inline constexpr double kSvgPxPerInch = 96;

// The most pixels a side of a PNG may have (cairo's limit), and in all (a
// quarter of a thousand million, 1 GB while it is drawn).
inline constexpr long kMaxPngSide = 32767;
inline constexpr long kMaxPngPixels = 250'000'000;

// The most elements of one document that librsvg loads: it refuses a
// document of more, after parsing it for seconds with 1.7 GB ("cannot load
// more than 1000000 XML elements": its limit MAX_LOADED_ELEMENTS, 1000000
// in librsvg 2.54; Debian's 2.54.7 loads a document of 1,000,001 elements
// and refuses one of 1,000,002).  A drawing of more is refused before it
// is parsed.  Each marker of a drawing is two elements, with its title.
inline constexpr std::size_t kMaxRenderedElements = 1'000'000;

// The number of elements of the SVG document svg: its start tags (text
// holds no "<" unescaped).
std::size_t CountElements(std::string_view svg);

// The side in pixels of a PNG of a drawing side px long at dpi.
long PngSide(double px, int dpi);

// Returns an empty string when a drawing of width by height px can be
// rendered as a PNG at dpi, otherwise a sentence that says why not.
std::string CheckPngSize(int width, int height, int dpi);

// Renders the SVG document svg as format (kPng at dpi, kPdf at the
// drawing's size in points, 72 to the inch) into bytes; true when it did,
// otherwise false with the renderer's reason in error (or, for a document
// of more than kMaxRenderedElements, this one's, before any work).  kSvg
// gives svg.
bool RenderPicture(std::string_view svg, PictureFormat format, int dpi,
                   std::string& bytes, std::string& error);

}  // namespace diagram

#endif  // PELORAN_ENGINE_DIAGRAM_RENDER_H_
