// The SVG document rendered by librsvg onto a cairo surface: an image
// surface written as PNG, or a PDF surface, both into memory.

#include "engine/diagram/render.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cctype>
#include <cmath>
#include <memory>

namespace diagram {

namespace {

// PDF's points to the inch.
constexpr double kPdfPointsPerInch = 72;

// Owners of librsvg's and cairo's objects, each freed by its own call.
struct HandleFree {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
  }
};
struct ContextFree {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleFree>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

// Appends what cairo writes to the string that closure points to.
cairo_status_t AppendBytes(void* closure, const unsigned char* data,
                           unsigned int length) {
  static_cast<std::string*>(closure)->append(
      reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The document parsed by librsvg, or null with the reason in error.
Handle ParseSvg(std::string_view svg, std::string& error) {
  GError* parseError = nullptr;
  Handle handle(rsvg_handle_new_from_data(
      reinterpret_cast<const guint8*>(svg.data()), svg.size(), &parseError));
  if (!handle) {
    error = parseError != nullptr ? parseError->message : "not an SVG document";
    if (parseError != nullptr) g_error_free(parseError);
  }
  return handle;
}

// Draws the document onto context, its size in px scaled by scale; false
// with the reason in error when librsvg cannot.
bool Draw(RsvgHandle* handle, cairo_t* context, double width, double height,
          double scale, std::string& error) {
  cairo_scale(context, scale, scale);
  const RsvgRectangle viewport{0, 0, width, height};
  GError* drawError = nullptr;
  if (!rsvg_handle_render_document(handle, context, &viewport, &drawError)) {
    error = drawError != nullptr ? drawError->message : "cannot be drawn";
    if (drawError != nullptr) g_error_free(drawError);
    return false;
  }
  return true;
}

// The reason of a cairo status, or "" for success.
std::string CairoFault(cairo_status_t status) {
  return status == CAIRO_STATUS_SUCCESS ? "" : cairo_status_to_string(status);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer, the cache of fonts that fontconfig keeps for the
// life of the process is no leak of the program's: LeakSanitizer is told
// to pass over it, and to say nothing of having done so, so that the
// program's reports stay as they are.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

PictureFormat FormatOfName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  if (dot == std::string_view::npos ||
      (slash != std::string_view::npos && slash > dot)) {
    return PictureFormat::kSvg;
  }
  std::string extension;
  for (char c : name.substr(dot + 1)) {
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (extension == "png") return PictureFormat::kPng;
  if (extension == "pdf") return PictureFormat::kPdf;
  return PictureFormat::kSvg;
}

std::size_t CountElements(std::string_view svg) {
  std::size_t elements = 0;
  for (std::size_t at = svg.find('<'); at != std::string_view::npos;
       at = svg.find('<', at + 1)) {
    if (at + 1 < svg.size() &&
        std::isalpha(static_cast<unsigned char>(svg[at + 1]))) {
      ++elements;
    }
  }
  return elements;
}

long PngSide(double px, int dpi) {
  return std::lround(px * (dpi / kSvgPxPerInch));
}

std::string CheckPngSize(int width, int height, int dpi) {
  const long across = PngSide(width, dpi);
  const long down = PngSide(height, dpi);
  if (across > kMaxPngSide || down > kMaxPngSide ||
      across * down > kMaxPngPixels) {
    return "a PNG of " + std::to_string(across) + " by " +
           std::to_string(down) + " pixels (" + std::to_string(width) + " by " +
           std::to_string(height) + " px at " + std::to_string(dpi) +
           " dpi) is beyond " + std::to_string(kMaxPngSide) +
           " pixels a side or " + std::to_string(kMaxPngPixels) +
           " in all: give a lower --dpi or a smaller drawing";
  }
  return "";
}

bool RenderPicture(std::string_view svg, PictureFormat format, int dpi,
                   std::string& bytes, std::string& error) {
  bytes.clear();
  if (format == PictureFormat::kSvg) {
    bytes.assign(svg);
    return true;
  }
  if (const std::size_t elements = CountElements(svg);
      elements > kMaxRenderedElements) {
    error = "the drawing has " + std::to_string(elements) +
            " elements, more than the " + std::to_string(kMaxRenderedElements) +
            " that librsvg loads";
    return false;
  }
  Handle handle = ParseSvg(svg, error);
  if (!handle) return false;
  // A size in print (width="85mm") is read at the drawing's 96 px to the
  // inch, not at librsvg's own default.
  rsvg_handle_set_dpi(handle.get(), kSvgPxPerInch);
  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width,
                                                &height)) {
    error = "the SVG document gives no size in px";
    return false;
  }
  if (format == PictureFormat::kPng) {
    const std::string tooLarge =
        CheckPngSize(static_cast<int>(width), static_cast<int>(height), dpi);
    if (!tooLarge.empty()) {
      error = tooLarge;
      return false;
    }
    Surface surface(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(PngSide(width, dpi)),
        static_cast<int>(PngSide(height, dpi))));
    if (error = CairoFault(cairo_surface_status(surface.get()));
        !error.empty()) {
      return false;
    }
    {
      Context context(cairo_create(surface.get()));
      if (!Draw(handle.get(), context.get(), width, height, dpi / kSvgPxPerInch,
                error)) {
        return false;
      }
    }
    error = CairoFault(
        cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &bytes));
    return error.empty();
  }
  const double points = kPdfPointsPerInch / kSvgPxPerInch;
  Surface surface(cairo_pdf_surface_create_for_stream(
      AppendBytes, &bytes, width * points, height * points));
  {
    Context context(cairo_create(surface.get()));
    if (!Draw(handle.get(), context.get(), width, height, points, error)) {
      return false;
    }
  }
  cairo_surface_finish(surface.get());
  error = CairoFault(cairo_surface_status(surface.get()));
  return error.empty();
}

}  // namespace diagram
