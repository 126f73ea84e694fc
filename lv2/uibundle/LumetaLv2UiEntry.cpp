// The LV2 UI library's exported entry point and its module-load hook.

#include <cstdint>

#include "lv2/uibundle/LumetaUiEffect.h"
#include "lv2/ui/ILv2Ui.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"

namespace lumeta {

// The panel's pictures are the table linked into this library.
__attribute__((constructor)) static void StoreModuleHandle() { SetModuleHandle(EmbeddedResourceModule()); }

// Declared by ui.h (as extern "C", without noexcept); nothing in it can
// throw.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {  // [gui-thread]
  static const ILv2Ui::Descriptor descriptor = [] {
    ILv2Ui::Descriptor d{};
    ILv2Ui::FillDescriptor(d, LumetaLv2UiProduct());
    return d;
  }();
  return index == 0 ? &descriptor.lv2 : nullptr;
}

}  // namespace lumeta
