// Pictures and files as a user's tools see them: an SVG file checked by
// xmllint and rendered by rsvg-convert, and the PNG decoded to pixels.
#ifndef PELORAN_TESTS_DIAGRAM_RENDERING_H_
#define PELORAN_TESTS_DIAGRAM_RENDERING_H_

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// A pixel, 0 to 255 a channel.
struct Rgba {
  int r, g, b, a;
};

// A decoded PNG, 8 bits per channel, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // The pixel in column x and row y.
  Rgba At(int x, int y) const {
    const std::uint8_t* p =
        &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Decodes a PNG file; an empty image when it cannot be read.
inline Image ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGBA;
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
    return image;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

// The colour of "#rrggbb", opaque.
inline Rgba ParseColour(const std::string& hex) {
  const auto channel = [&hex](int at) {
    return std::stoi(hex.substr(at, 2), nullptr, 16);
  };
  return {channel(1), channel(3), channel(5), 255};
}

// The colour that c at opacity takes over a white ground.
inline Rgba OverWhite(const Rgba& c, double opacity) {
  const auto blend = [opacity](int channel) {
    return static_cast<int>(
        std::lround(channel * opacity + 255 * (1 - opacity)));
  };
  return {blend(c.r), blend(c.g), blend(c.b), 255};
}

// True when drawn is the colour of markers of colour c at opacity over a
// white ground, one marker or two on top of each other.
inline bool IsMarkerColour(const Rgba& drawn, const Rgba& c, double opacity);

// True when the colours differ by at most the renderer's rounding.
inline bool Near(const Rgba& a, const Rgba& b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 &&
         std::abs(a.b - b.b) <= 3 && std::abs(a.a - b.a) <= 3;
}

inline bool IsMarkerColour(const Rgba& drawn, const Rgba& c, double opacity) {
  const double twice = 1 - (1 - opacity) * (1 - opacity);
  return Near(drawn, OverWhite(c, opacity)) || Near(drawn, OverWhite(c, twice));
}

// True when a pixel within 2 px of (x, y) has the colour of a marker of
// colour c: a marker of any shape, some narrow at their centre (an
// hourglass) or mostly outline (a cross with a thick one).
inline bool ColourNear(const Image& image, double x, double y, const Rgba& c,
                       double opacity) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const int px = static_cast<int>(x) + dx;
      const int py = static_cast<int>(y) + dy;
      if (px >= 0 && py >= 0 && px < image.width && py < image.height &&
          IsMarkerColour(image.At(px, py), c, opacity)) {
        return true;
      }
    }
  }
  return false;
}

// Runs a shell command, its output shown; true when it succeeds.
inline bool RunCommand(const std::string& command) {
  return std::system((command + " 2>&1").c_str()) == 0;
}

// True when xmllint finds the file well-formed.
inline bool IsWellFormedXml(const std::filesystem::path& file) {
  return RunCommand("xmllint --noout '" + file.string() + "'");
}

// Renders the SVG file with rsvg-convert into a PNG beside it and decodes
// the picture; an empty image when either fails.
inline Image RenderSvg(const std::filesystem::path& svg) {
  std::filesystem::path png = svg;
  png.replace_extension(".png");
  if (!RunCommand("rsvg-convert -o '" + png.string() + "' '" + svg.string() +
                  "'")) {
    return {};
  }
  return ReadPng(png);
}

// Renders the first page of a PDF file with pdftoppm at dpi into a PNG
// beside it and decodes the picture; an empty image when either fails.
inline Image RenderPdf(const std::filesystem::path& pdf, int dpi) {
  std::filesystem::path stem = pdf;
  stem.replace_extension("");
  if (!RunCommand("pdftoppm -singlefile -png -r " + std::to_string(dpi) + " '" +
                  pdf.string() + "' '" + stem.string() + "'")) {
    return {};
  }
  return ReadPng(stem.string() + ".png");
}

// The share of the pixels of two images of one size whose colours differ
// by more than tolerance in a channel; 1 when the sizes differ.
inline double DifferingShare(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.width == 0) return 1;
  long differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Rgba p = a.At(x, y);
      const Rgba q = b.At(x, y);
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) /
         (static_cast<double>(a.width) * a.height);
}

#endif  // PELORAN_TESTS_DIAGRAM_RENDERING_H_
