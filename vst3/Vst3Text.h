#pragma once

// Texts between the plug-in's ASCII names and the interface's fixed-size
// fields: char8 arrays and zero-terminated UTF-16 (String128).

#include <cstddef>

#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

// Copies text into a char8 field of size bytes, cut to fit, zero-filled
// after the text and always terminated.
void CopyToField(char8* field, std::size_t size, const char* text) noexcept;  // [any-thread]

// Widens ASCII (or UTF-8, byte by byte where it is ASCII; other bytes
// become '?') into a UTF-16 buffer of capacity units, cut to fit and
// always terminated.
void CopyToString16(char16* dest, std::size_t capacity, const char* text) noexcept;  // [any-thread]

// Narrows a host's zero-terminated UTF-16 text of at most capacity units
// to ASCII in dest (size bytes). Answers false when it holds a unit outside
// ASCII or does not end within capacity; dest is then empty.
bool NarrowString16(const char16* text, std::size_t capacity, char* dest, std::size_t size) noexcept;  // [any-thread]

}  // namespace vst3
}  // namespace lumeta
