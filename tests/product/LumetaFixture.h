/*
 * Gives product tests a plug-in with a recording host, its empty presets filled, and closes it
 * through the dispatcher afterwards. Opening is left to the test, which calls Open when it needs
 * to.
 */
#pragma once

#include "product/Lumeta.h"
#include "tests/vst/HostRecorder.h"

#include <gtest/gtest.h>

#include <string>

namespace lumeta {

// One Lumeta instance driven through its effect record, with the host side
// recorded.
class LumetaFixture : public testing::Test {
 protected:
  void SetUp() override {
    plugin = new Lumeta(&HostRecorder::Callback);
    effect = plugin->EffectRecord();
    effect->user = &host;
    plugin->FillEmptyPresets("Empty", plugin->PresetCount());
  }
  void TearDown() override {
    // Runs even when a derived SetUp skips before calling this one; effect is still null then and
    // there is nothing to close.
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  std::string Text(VstInt32 opcode, VstInt32 index = 0) {
    char buffer[256] = "";
    Dispatch(opcode, index, 0, buffer);
    return buffer;
  }
  void Open() { Dispatch(effOpen); }
  double Value(int index) const { return plugin->Param(index)->Value(); }

  HostRecorder host;
  Lumeta* plugin = nullptr;
  AEffect* effect = nullptr;
};

}  // namespace lumeta
