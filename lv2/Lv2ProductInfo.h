#pragma once

#include <cstddef>

namespace lumeta {

class IEffectBase;
class ILv2Ui;

// What a product tells the LV2 binding about itself beyond what its
// plug-in base already holds (parameters, programs, channels, names).
struct Lv2ProductInfo {
  const char* pluginUri;    // the plug-in's URI; presets and port groups hang below it
  const char* pluginClass;  // an lv2: class besides lv2:Plugin, e.g. "PhaserPlugin"
  const char* uiUri;        // null when the bundle has no UI
  // One new plug-in object with its parameters defined; null when memory
  // runs out. The caller deletes it.
  IEffectBase* (*createEffect)() noexcept;
  // The product's display-only output: symbol, name and its range.
  const char* meterSymbol;
  const char* meterName;
  double meterMinimum;
  double meterMaximum;
  double (*meterValue)(const IEffectBase& effect) noexcept;  // [audio-thread, lock held]
  // The UI's own plug-in object: its editor's edits and gestures go to ui.
  // Null when memory runs out; the caller deletes it.
  IEffectBase* (*createUiEffect)(ILv2Ui& ui) noexcept;
  // Shows a value of the meter output on the UI object's panel.
  void (*showMeter)(IEffectBase& effect, double value) noexcept;  // [gui-thread, lock held]
  // Label of one value of an integer parameter (e.g. "3 sections"); false
  // when the parameter has no labelled values.
  bool (*scalePointLabel)(int parameter, int value, char* text, std::size_t size) noexcept;
};

}  // namespace lumeta
