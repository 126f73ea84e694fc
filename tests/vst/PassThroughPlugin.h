/*
 * Test plug-in that forwards sample processing and state resets to the base class while noting
 * each call, so a test can see which block sizes arrived and how often the state was reset.
 */
#pragma once

#include "vst/IEffectVST.h"

#include <vector>

namespace lumeta {

// A binding with the base's pass-through processing, two parameters and a
// log of processing calls.
class PassThroughPlugin : public IEffectVST {
 public:
  explicit PassThroughPlugin(audioMasterCallback callback, const char* channels = "1-1 2-2")
      : IEffectVST(callback, 2, channels, 3, Identity()) {
    Param(0)->DefineContinuous("Gain", 0.5, 0.0, 1.0, 0.01);
    Param(1)->DefineInteger("Mode", 1, 0, 3);
  }
  // Static because the constructor passes the result to the base class, before this object's own
  // members exist.
  static EffectIdentity Identity() {
    EffectIdentity identity;
    identity.effectName = "Pass";
    identity.makerName = "Maker";
    identity.version = 0x00020304;
    identity.uniqueId = 0x50617373;
    return identity;
  }
  void ProcessSamples(double** inputs, double** outputs, int frames) noexcept override {
    calls.push_back(frames);
    IEffectBase::ProcessSamples(inputs, outputs, frames);
  }
  void ResetState() noexcept override {
    IEffectBase::ResetState();
    ++resets;
  }
  std::vector<int> calls;
  int resets = 0;
};

}  // namespace lumeta
