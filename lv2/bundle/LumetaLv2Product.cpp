#include "lv2/bundle/LumetaLv2Product.h"

#include <cstdio>
#include <new>

#include "product/Lumeta.h"

namespace lumeta {

namespace {

IEffectBase* CreateLumeta() noexcept {
  // No host callback: an LV2 host hears of nothing through it, and the
  // instance's requests to its host (identification, automation of panel
  // edits) answer as if none were there.
  return new (std::nothrow) Lumeta(nullptr);
}

double SweptFrequencyBar(const IEffectBase& effect) noexcept {
  return static_cast<const Lumeta&>(effect).IndicatorValue();
}

bool SectionsLabel(int parameter, int value, char* text, std::size_t size) noexcept {
  if (parameter != Lumeta::kStages || !text || size == 0) return false;
  // A Stages value v runs v + 1 sections per channel.
  int sections = value + 1;
  std::snprintf(text, size, sections == 1 ? "%d section" : "%d sections", sections);
  return true;
}

}  // namespace

const Lv2ProductInfo& LumetaLv2Product() noexcept {
  static const Lv2ProductInfo info = {
      "urn:merovance:lumeta",
      "PhaserPlugin",
      "urn:merovance:lumeta:ui",
      &CreateLumeta,
      "sweep",
      "Sweep",
      0.0,
      1.0,
      &SweptFrequencyBar,
      nullptr,  // the UI's parts: LumetaLv2UiProduct
      nullptr,
      &SectionsLabel,
  };
  return info;
}

}  // namespace lumeta
