#pragma once

#include <cstring>

namespace lumeta {

// The answer of an extension_data entry point that offers one interface:
// data when the host asks for exactly that URI, none for anything else (a
// null URI included).
inline const void* ExtensionIfAsked(const char* uri, const char* offered, const void* data) noexcept {  // [gui-thread]
  return uri && std::strcmp(uri, offered) == 0 ? data : nullptr;
}

}  // namespace lumeta
