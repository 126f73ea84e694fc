#pragma once

// Texts between the interface's UTF-16 and the 8-bit texts the checks
// compare, for the ASCII that Lumeta's names and numbers are made of.

#include <string>

#include "vst3/Vst3Types.h"

namespace lumeta {

// Up to the terminator or capacity units; units above 0x7F become '?'.
std::string Narrow(const vst3::char16* text, int capacity = 128);
std::u16string Widen(const std::string& text);

}  // namespace lumeta
