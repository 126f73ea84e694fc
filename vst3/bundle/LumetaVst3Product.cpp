#include "vst3/bundle/LumetaVst3Product.h"

#include <new>

#include "LumetaVersion.h"
#include "vst3/Vst3Constants.h"
#include "vst3/bundle/LumetaVst3Effect.h"

namespace lumeta {

namespace {

IEffectVST3* CreateLumeta(const Vst3ProductInfo& product) noexcept {
  return new (std::nothrow) LumetaVst3Effect(product);
}

double SweptFrequencyBar(const IEffectBase& effect) noexcept {
  return static_cast<const LumetaVst3Effect&>(effect).Sound().IndicatorValue();
}

// The ring of the feedback loop at its strongest (Feedback 0 or 1, the
// loop gain -0.94 or +0.94) with the sweep at its lowest (Freq 0, Depth 0,
// six sections), measured on a burst of noise followed by a signal too
// small to hear: it falls below -120 dB of full scale 25.2 s later, at any
// rate. An input of exact zeros stops the engine at once; this is what the
// host must keep calling for when the input merely goes quiet.
constexpr double kTailSeconds = 26.0;

}  // namespace

const Vst3ProductInfo& LumetaVst3Product() noexcept {
  // The class id is fixed for good: hosts store projects and presets
  // under it.
  static const Vst3ProductInfo info{
      vst3::MakeUid(0x6C756D65, 0x7461A3F1, 0x9B2D4E70, 0x5C18E2B4),
      "Lumeta",
      "Merovance",
      "",
      "",
      vst3::SubCategories::kFxModulation,
      LUMETA_VERSION_TEXT,
      &CreateLumeta,
      &SweptFrequencyBar,
      "Sweep",
      "Program",
      "Factory Programs",
      &LumetaStepName,
      kTailSeconds,
  };
  return info;
}

}  // namespace lumeta
