#include "lv2/bundle/LumetaLv2Description.h"

#include <cstdio>

#include "product/core/LumetaParameters.h"

namespace lumeta {

namespace {

bool SectionsLabel(int parameter, int value, char* text, std::size_t size) noexcept {
  if (parameter != LumetaParameterIndices::kStages || !text || size == 0) return false;
  // A Stages value v runs v + 1 sections per channel.
  int sections = value + 1;
  std::snprintf(text, size, sections == 1 ? "%d section" : "%d sections", sections);
  return true;
}

}  // namespace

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
      &SectionsLabel,
  };
}

}  // namespace lumeta
