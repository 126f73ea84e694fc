#pragma once

#include "framework/IEffectBase.h"
#include "product/core/LumetaSound.h"
#include "sys/RecursiveLock.h"
#include "sys/ThreadRules.h"

namespace lumeta {

// The product's hooks on any binding's plug-in base (Base derives from
// IEffectBase and implements its host requests): parameter changes,
// resets and processing go to one LumetaSound, so that every format
// sounds the same from the same code.
template <typename Base>
class LumetaSoundHooks : public Base, public LumetaParameterIndices {
 public:
  using Base::Base;

  void ResetState() noexcept override {  // [gui-thread, lock held]
    LUMETA_CHECK_LOCK_HELD(this->Lock(), "LumetaSoundHooks::ResetState");
    LockHold hold(this->Lock());
    sound_.ResetState(this->SampleRate());
  }
  void ParamChanged(int index) noexcept override {  // [any-thread, lock held]
    LUMETA_CHECK_LOCK_HELD(this->Lock(), "LumetaSoundHooks::ParamChanged");
    LockHold hold(this->Lock());
    IParameter* parameter = this->Param(index);
    if (!parameter) return;
    sound_.ParamChanged(*parameter, index);
    ParamShown(index);
  }
  void ProcessSamples(double** inputs, double** outputs, int frames) noexcept override {  // [audio-thread, lock held]
    LUMETA_CHECK_LOCK_HELD(this->Lock(), "LumetaSoundHooks::ProcessSamples");
    sound_.ProcessSamples(inputs, outputs, frames);
  }

  const LumetaSound& Sound() const noexcept { return sound_; }

 protected:
  // After the sound took a parameter's new value: where a panel shows it.
  virtual void ParamShown(int) noexcept {}  // [any-thread, lock held]

  LumetaSound sound_;
};

}  // namespace lumeta
