#include "editor/PngResource.h"

#include "kit/KitPng.h"

#include <cstring>

namespace lumeta {

bool HasPngExtension(const char* fileName) noexcept {
  if (!fileName) return false;
  const char* dot = std::strrchr(fileName, '.');
  if (!dot) return false;
  const char* ext = dot + 1;
  const char expected[] = "png";
  for (int i = 0; i < 3; ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != expected[i]) return false;
  }
  return ext[3] == '\0';
}

KitMemBitmap* LoadPngResource(ResourceFinder finder, void* module, int resourceId, const char* fileName) noexcept {
  if (!finder || !HasPngExtension(fileName)) return nullptr;
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  if (!finder(module, "PNG", resourceId, &data, &size)) return nullptr;
  if (!data || size < 8) return nullptr;
  return KitDecodePng(data, size);
}

}  // namespace lumeta
