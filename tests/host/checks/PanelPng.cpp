/*
 * Writes pictures as 8-bit RGB files through libpng's simplified API and reads panel-sized ones
 * back. SaveScreenshot joins both directions, so that a file which was written but doesn't hold
 * the same pixels also fails the check.
 */
#include "tests/host/checks/PanelPng.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace lumeta {

bool SavePng(const std::string& path, const Picture& picture) {
  return SavePngSized(path, picture, kPanelWidth, kPanelHeight);
}

bool SavePngSized(const std::string& path, const Picture& picture, int width, int height) {
  // A picture that doesn't fill width x height exactly is refused, since libpng would read rows
  // past the end of a shorter buffer.
  if (picture.size() != static_cast<std::size_t>(width) * height) return false;
  std::vector<unsigned char> rgb(picture.size() * 3);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    // Red is written first and the top byte is dropped: 0x123456 becomes the bytes 0x12, 0x34,
    // 0x56.
    rgb[i * 3] = static_cast<unsigned char>(picture[i] >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(picture[i] >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(picture[i]);
  }
  png_image image;
  // libpng needs the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
}

bool LoadPng(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (image.width != static_cast<png_uint_32>(kPanelWidth) || image.height != static_cast<png_uint_32>(kPanelHeight)) {
    // Leaving between begin and finish must release what libpng allocated for the read; a finish
    // call does that itself.
    png_image_free(&image);
    return false;
  }
  // Set after the header is read, this asks libpng to convert whatever the file holds to three
  // bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kPanelWidth) * kPanelHeight * 3);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), kPanelWidth * 3, nullptr)) return false;
  picture.assign(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = (static_cast<std::uint32_t>(rgb[i * 3]) << 16) | (static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8) |
                 rgb[i * 3 + 2];
  }
  return true;
}

void SaveScreenshot(HostContext& host, const std::string& path, const Picture& shown) {
  Picture saved;
  if (!SavePng(path, shown)) {
    host.Fail("the screenshot could not be written to %s", path.c_str());
  } else if (!LoadPng(path, saved)) {
    host.Fail("the screenshot %s could not be read back", path.c_str());
  } else {
    // Loaded pixels have a zero top byte, so a shown pixel with bits set there would count as
    // different.
    ExpectSame(host, "the saved screenshot", saved, shown);
  }
}

}  // namespace lumeta
