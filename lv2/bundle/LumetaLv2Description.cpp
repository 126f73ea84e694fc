#include "lv2/bundle/LumetaLv2Description.h"

#include "product/core/LumetaParameters.h"

namespace lumeta {

Lv2ProductInfo LumetaLv2Description() noexcept {
  return Lv2ProductInfo{
      "urn:merovance:lumeta",
      "PhaserPlugin",
      "urn:merovance:lumeta:ui",
      nullptr,  // the plug-in's object: LumetaLv2Product
      "sweep",
      "Sweep",
      0.0,
      1.0,
      nullptr,
      nullptr,  // the UI's parts: LumetaLv2UiProduct
      nullptr,
      &LumetaStepName,
  };
}

}  // namespace lumeta
