/*
 * Finds a PNG resource through the given finder and, on request, decodes it. Names without a png
 * extension are turned away before the finder is called.
 */
#include "editor/PngResource.h"

#include "kit/KitPng.h"

#include <cstring>

namespace lumeta {

bool HasPngExtension(const char* fileName) noexcept {
  if (!fileName) return false;
  // The last dot counts, so "knob.on.PNG" passes and "knob.png.bak" does not.
  const char* dot = std::strrchr(fileName, '.');
  if (!dot) return false;
  const char* ext = dot + 1;
  const char expected[] = "png";
  for (int i = 0; i < 3; ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A shorter extension mismatches at its terminator, so the loop never reads past the string's
    // end.
    if (c != expected[i]) return false;
  }
  return ext[3] == '\0';
}

bool FindPngResource(ResourceFinder finder, void* module, int resourceId, const char* fileName,
                     const unsigned char** data, std::size_t* size) noexcept {
  if (!finder || !data || !size || !HasPngExtension(fileName)) return false;
  *data = nullptr;
  *size = 0;
  if (!finder(module, "PNG", resourceId, data, size)) return false;
  // The outputs may already be filled when this gives false, so callers must go by the result.
  return *data && *size >= 8;
}

KitMemBitmap* LoadPngResource(ResourceFinder finder, void* module, int resourceId, const char* fileName) noexcept {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (!FindPngResource(finder, module, resourceId, fileName, &data, &size)) return nullptr;
  return KitDecodePng(data, size);
}

}  // namespace lumeta
