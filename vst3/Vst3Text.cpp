/*
 * Copies text into fixed-size interface buffers and narrows UTF-16 back to ASCII, never writing
 * past the given size; a null or empty destination is left alone.
 */
#include "vst3/Vst3Text.h"

#include <cstring>

namespace lumeta {
namespace vst3 {

void CopyToField(char8* field, std::size_t size, const char* text) noexcept {
  if (!field || size == 0) return;
  std::memset(field, 0, size);
  if (!text) return;
  std::size_t n = 0;
  while (n + 1 < size && text[n] != '\0') ++n;
  // The zero after the text comes from the memset: with size 4 and "Sweep", n stops at 3 and
  // field[3] stays 0.
  std::memcpy(field, text, n);
}

void CopyToString16(char16* dest, std::size_t capacity, const char* text) noexcept {
  if (!dest || capacity == 0) return;
  std::size_t n = 0;
  if (text) {
    for (; n + 1 < capacity && text[n] != '\0'; ++n) {
      const unsigned char c = static_cast<unsigned char>(text[n]);
      dest[n] = c < 0x80 ? static_cast<char16>(c) : u'?';
    }
  }
  for (std::size_t i = n; i < capacity; ++i) dest[i] = 0;
}

bool NarrowString16(const char16* text, std::size_t capacity, char* dest, std::size_t size) noexcept {
  if (!dest || size == 0) return false;
  dest[0] = '\0';
  if (!text) return false;
  for (std::size_t i = 0; i < capacity; ++i) {
    const char16 unit = text[i];
    if (unit == 0) {
      // The text needs i + 1 bytes with its terminator, so a longer one is refused, not cut.
      if (i >= size) break;
      for (std::size_t k = 0; k < i; ++k) dest[k] = static_cast<char>(text[k]);
      dest[i] = '\0';
      return true;
    }
    if (unit >= 0x80) break;
  }
  dest[0] = '\0';
  return false;
}

}  // namespace vst3
}  // namespace lumeta
