/*
 * Supplies the product's identity and defines its seven parameters on whatever plug-in base is
 * handed in, and words the steps of the Stages parameter for display.
 */
#include "product/core/LumetaParameters.h"

#include <cstdio>

#include "LumetaVersion.h"

namespace lumeta {

EffectIdentity LumetaIdentity() noexcept {
  EffectIdentity identity;
  identity.effectName = "Lumeta";
  identity.productName = "";
  identity.makerName = "Merovance";
  identity.version = LUMETA_VERSION_PACKED;
  // Hosts find the plug-in again in saved sessions by this id, so changing it orphans them.
  identity.uniqueId = 0x7A4A4175;  // 'zJAu'
  identity.makerId = 0x52697A75;   // 'Rizu'
  identity.latency = 0;
  identity.handlesMidi = false;
  identity.usesStateChunks = false;
  identity.isInstrument = false;
  identity.bindingKind = 0;
  return identity;
}

bool LumetaStepName(int parameter, int value, char* text, std::size_t size) noexcept {
  if (parameter != LumetaParameterIndices::kStages || !text || size == 0) return false;
  // A Stages value v runs v + 1 sections per channel.
  const int sections = value + 1;
  // Value 0 gives "1 section" and 3 gives "4 sections"; text too long for size is cut, with its
  // terminator kept.
  std::snprintf(text, size, sections == 1 ? "%d section" : "%d sections", sections);
  return true;
}

void DefineLumetaParameters(IEffectBase& effect) noexcept {
  const char* names[] = {"Mix", "Stages", "Freq", "Feedback", "Spread", "Rate", "Depth"};
  // Program slot 0 repeats these numbers, so both have to change together.
  const double defaults[] = {0.5, 3, 0.0, 0.5, 1.0, 0.29, 1.0};
  for (int i = 0; i < LumetaParameterIndices::kParameterCount; ++i) {
    IParameter* parameter = effect.Param(i);
    if (!parameter) continue;
    if (i == LumetaParameterIndices::kStages) {
      parameter->DefineInteger(names[i], defaults[i], 0, 5, "");
    } else {
      parameter->DefineContinuous(names[i], defaults[i], 0.0, 1.0, 0.01, "", 1.0);
    }
  }
}

}  // namespace lumeta
