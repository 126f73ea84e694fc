#pragma once

#include "framework/IEffectBase.h"

namespace lumeta {

// A plug-in base for the LV2 binding. An LV2 host hears nothing through
// the base's host requests: values reach it through ports, so identifying
// the host, automation and the transport have nothing to go to. A product
// derives from it and overrides the hooks; the UI's plug-in object
// overrides the three requests of an edit to hand them to its host.
class ILv2Effect : public IEffectBase {
 public:
  ILv2Effect(int parameterCount, const char* channelSpec, int presetCount, const EffectIdentity& identity) noexcept
      : IEffectBase(parameterCount, channelSpec, presetCount, identity) {}

  void BeginParamEdit(int) noexcept override {}                                 // [gui-thread]
  void AnnounceParamValue(int, double) noexcept override {}                     // [gui-thread, lock held]
  void EndParamEdit(int) noexcept override {}                                   // [gui-thread]
  void AnnounceDisplayChange() noexcept override {}                             // [gui-thread]
  int HostSamplePosition() noexcept override { return 0; }                      // [audio-thread, lock held]
  double HostTempo() noexcept override { return 0.0; }                          // [audio-thread, lock held]
  void HostTimeSignature(int* numerator, int* denominator) noexcept override {  // [audio-thread, lock held]
    if (numerator) *numerator = 4;
    if (denominator) *denominator = 4;
  }
  void HostTimeInfo(void*) noexcept override {}                            // [audio-thread, lock held]
  void ResizeEditorFrame(int, int) noexcept override {}                    // [gui-thread]
  bool SendMidiToHost(const MidiMessage&) noexcept override { return false; }  // [audio-thread, lock held]
};

}  // namespace lumeta
