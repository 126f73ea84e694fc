// The LV2 plug-in library's exported entry point.

#include <cstdint>

#include "lv2/ILv2Plugin.h"
#include "lv2/bundle/LumetaLv2Product.h"

namespace lumeta {

// Declared by lv2.h (as extern "C", without noexcept); nothing in it can
// throw.
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {  // [any-thread]
  // A function-local static is built once, thread-safely.
  static const ILv2Plugin::Descriptor descriptor = [] {
    ILv2Plugin::Descriptor d{};
    ILv2Plugin::FillDescriptor(d, LumetaLv2Product());
    return d;
  }();
  return index == 0 ? &descriptor.lv2 : nullptr;
}

}  // namespace lumeta
