/*
 * Stands in for a host around one plug-in instance, so that tests can set control values, run
 * chosen stretches of audio and look at the result. The constructor builds the feature list,
 * creates the instance, connects its ports to the rig's own memory and activates it; the
 * destructor undoes this in reverse. Tests then write to controls and input, run the plug-in, and
 * read output, meter or the effect itself. Since ports are bound by address, a value stored in
 * controls needs no further call before the next run.
 */
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lv2/ILv2Plugin.h"
#include "lv2/bundle/LumetaLv2Product.h"
#include "lv2/bundle/LumetaLv2Effect.h"

namespace lumeta {

// One bound Lumeta instance as an LV2 host drives it: a URID map, options,
// seven control ports, the meter and two stereo buffers, all connected.
class Lv2Rig {
 public:
  static constexpr int kFrames = 16384;

  // Without a maxBlock above 0 the options feature carries a null pointer, so no block length is
  // announced. If Create refuses, plugin stays null and the buffers stay empty; everything except
  // Urid needs an instance.
  explicit Lv2Rig(double rate = 44100.0, int maxBlock = 0) {
    // The list must be complete before its data() goes into the feature, as a later push_back
    // could move it. The second entry, with key 0, ends it.
    options_.push_back(Option(LV2_BUF_SIZE__maxBlockLength, maxBlock));
    options_.push_back(LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});
    map_ = LV2_URID_Map{this, &Lv2Rig::Map};
    mapFeature_ = LV2_Feature{LV2_URID__map, &map_};
    optionsFeature_ = LV2_Feature{LV2_OPTIONS__options, maxBlock > 0 ? options_.data() : nullptr};
    const LV2_Feature* features[] = {&mapFeature_, &optionsFeature_, nullptr};
    plugin = ILv2Plugin::Create(LumetaLv2Product(), rate, features);
    if (!plugin) return;
    // Port numbers equal parameter indices here, so a test can index controls with a parameter
    // constant.
    for (int i = 0; i < LumetaParameterIndices::kParameterCount; ++i) {
      controls[i] = static_cast<float>(plugin->Effect().Param(i)->Default());
      plugin->ConnectPort(static_cast<std::uint32_t>(i), &controls[i]);
    }
    plugin->ConnectPort(7, &meter);
    for (int c = 0; c < 2; ++c) {
      input[c].assign(kFrames, 0.0f);
      output[c].assign(kFrames, 0.0f);
      plugin->ConnectPort(static_cast<std::uint32_t>(8 + c), input[c].data());
      plugin->ConnectPort(static_cast<std::uint32_t>(10 + c), output[c].data());
    }
    plugin->Activate();
  }
  ~Lv2Rig() {
    if (!plugin) return;
    plugin->Deactivate();
    delete plugin;
  }
  // The URID map holds this, the option points at blockValue_ and the ports point at members; a
  // copy would still refer to the first rig.
  Lv2Rig(const Lv2Rig&) = delete;
  Lv2Rig& operator=(const Lv2Rig&) = delete;

  const LumetaSound& Product() { return static_cast<LumetaLv2Effect&>(plugin->Effect()).Sound(); }
  double Value(int parameter) { return plugin->Effect().Param(parameter)->Value(); }

  // A chord-like test signal, the same for every rig.
  void FillInput(double amplitude = 0.25) {
    for (int i = 0; i < kFrames; ++i) {
      input[0][i] = static_cast<float>(amplitude * (0.6 * Sine(i, 220.0) + 0.4 * Sine(i, 331.0)));
      input[1][i] = static_cast<float>(amplitude * (0.6 * Sine(i, 277.0) + 0.4 * Sine(i, 415.0)));
    }
  }
  // Runs frames of the buffers from offset on, as a host with its own
  // block pointers would.
  void RunAt(int offset, int frames) {
    // The ports stay at this offset after the call, and connections a test made to ports 8 to 11
    // are replaced. offset + frames must not exceed kFrames.
    for (int c = 0; c < 2; ++c) {
      plugin->ConnectPort(static_cast<std::uint32_t>(8 + c), input[c].data() + offset);
      plugin->ConnectPort(static_cast<std::uint32_t>(10 + c), output[c].data() + offset);
    }
    plugin->Run(static_cast<std::uint32_t>(frames));
  }
  LV2_URID Urid(const char* uri) { return Map(this, uri); }

  ILv2Plugin* plugin = nullptr;
  float controls[LumetaParameterIndices::kParameterCount] = {};
  float meter = -1.0f;
  std::vector<float> input[2];
  std::vector<float> output[2];

 private:
  // The time base is fixed at 44100 Hz, whatever rate the rig was created with.
  static double Sine(int i, double hz) { return std::sin(6.283185307179586 * hz * i / 44100.0); }
  // Ids are the position in uris_ plus one, because 0 is no valid URID: the first URI gets 1, and
  // asking for it again gives 1.
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    auto* self = static_cast<Lv2Rig*>(handle);
    for (std::size_t i = 0; i < self->uris_.size(); ++i) {
      if (self->uris_[i] == uri) return static_cast<LV2_URID>(i + 1);
    }
    self->uris_.emplace_back(uri);
    return static_cast<LV2_URID>(self->uris_.size());
  }
  LV2_Options_Option Option(const char* key, int value) {
    // The option points at this one field, so a second call would also change the value of an
    // option made earlier.
    blockValue_ = value;
    return LV2_Options_Option{LV2_OPTIONS_INSTANCE,     0,           Map(this, key), sizeof(std::int32_t),
                              Map(this, LV2_ATOM__Int), &blockValue_};
  }

  std::vector<std::string> uris_;
  std::int32_t blockValue_ = 0;
  std::vector<LV2_Options_Option> options_;
  LV2_URID_Map map_{};
  LV2_Feature mapFeature_{};
  LV2_Feature optionsFeature_{};
};

}  // namespace lumeta
