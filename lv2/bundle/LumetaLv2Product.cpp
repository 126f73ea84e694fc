/*
 * Completes the common product description with the two functions that need the plug-in's class:
 * one creates the object, the other reads its meter.
 */
#include "lv2/bundle/LumetaLv2Product.h"

#include <new>

#include "lv2/bundle/LumetaLv2Description.h"
#include "lv2/bundle/LumetaLv2Effect.h"

namespace lumeta {

namespace {

IEffectBase* CreateLumeta() noexcept { return new (std::nothrow) LumetaLv2Effect(); }

double SweptFrequencyBar(const IEffectBase& effect) noexcept {
  // Unchecked cast: effect must be an object that CreateLumeta made.
  return static_cast<const LumetaLv2Effect&>(effect).Sound().IndicatorValue();
}

}  // namespace

const Lv2ProductInfo& LumetaLv2Product() noexcept {
  static const Lv2ProductInfo info = [] {
    Lv2ProductInfo plugin = LumetaLv2Description();
    plugin.createEffect = &CreateLumeta;
    plugin.meterValue = &SweptFrequencyBar;
    return plugin;
  }();
  return info;
}

}  // namespace lumeta
