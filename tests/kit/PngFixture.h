#pragma once

// Encodes small PNG files in memory for the tests, so fixtures of every
// colour type can be made without committing binary files.

#include <png.h>

#include <cstdint>
#include <vector>

namespace lumeta {

namespace png_fixture {

struct Options {
  int colourType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;  // tRNS alpha per palette entry
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

inline void NoFlush(png_structp) {}

// rows holds the raw samples, rows top to bottom, in the file's own layout
// (e.g. R, G, B, A bytes for 8-bit RGBA; big-endian 16-bit samples).
// Empty on failure.
inline std::vector<unsigned char> Encode(int width, int height, const std::vector<unsigned char>& rows,
                                         const Options& options) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  std::vector<png_bytep> pointers(static_cast<std::size_t>(height));
  std::size_t stride = height > 0 ? rows.size() / static_cast<std::size_t>(height) : 0;
  for (int y = 0; y < height; ++y) {
    pointers[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rows.data() + stride * static_cast<std::size_t>(y));
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), options.bitDepth,
               options.colourType, options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!options.palette.empty()) {
    png_set_PLTE(png, info, options.palette.data(), static_cast<int>(options.palette.size()));
  }
  if (!options.transparency.empty()) {
    png_set_tRNS(png, info, const_cast<png_bytep>(options.transparency.data()),
                 static_cast<int>(options.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// An 8-bit RGBA picture from 0xAARRGGBB pixels, rows top to bottom.
inline std::vector<unsigned char> EncodeArgb(int width, int height, const std::vector<std::uint32_t>& pixels) {
  std::vector<unsigned char> rows;
  rows.reserve(pixels.size() * 4);
  for (std::uint32_t p : pixels) {
    rows.push_back(static_cast<unsigned char>(p >> 16));
    rows.push_back(static_cast<unsigned char>(p >> 8));
    rows.push_back(static_cast<unsigned char>(p));
    rows.push_back(static_cast<unsigned char>(p >> 24));
  }
  return Encode(width, height, rows, Options());
}

// An opaque strip whose pixel (x, y) has red = x and green, blue = y (high
// and low byte), so a drawn pixel tells which source pixel it came from.
inline std::vector<unsigned char> EncodeRowCoded(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) |
                       (static_cast<std::uint32_t>((y >> 8) & 0xFF) << 8) | static_cast<std::uint32_t>(y & 0xFF));
    }
  }
  return EncodeArgb(width, height, pixels);
}

}  // namespace png_fixture

namespace png_fixture {
inline int CodedX(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
inline int CodedY(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFFFF); }
}  // namespace png_fixture

}  // namespace lumeta
