/*
 * Converts between UTF-16 units and bytes one at a time, so each half of a surrogate pair becomes
 * its own '?'.
 */
#include "tests/host/vst3/Utf16Text.h"

namespace lumeta {

std::string Narrow(const vst3::char16* text, int capacity) {
  std::string out;
  if (!text) return out;
  for (int i = 0; i < capacity && text[i] != 0; ++i) out += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  return out;
}

std::u16string Widen(const std::string& text) {
  std::u16string out;
  // Unsigned, so that byte 0xE9 becomes 0x00E9 and not 0xFFE9.
  for (unsigned char c : text) out += static_cast<char16_t>(c);
  return out;
}

}  // namespace lumeta
