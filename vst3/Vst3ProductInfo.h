#pragma once

#include <cstddef>

#include "vst3/Vst3Uid.h"

namespace lumeta {

class IEffectBase;
class IEffectVST3;

// How a product presents itself as a VST3 plug-in: what the factory tells
// the host, how an instance is made, and the parts of the controller that
// the plug-in base does not hold. The class id never changes once released:
// hosts key projects and presets on it.
struct Vst3ProductInfo {
  vst3::Uid classId;
  const char* className;
  const char* vendor;
  const char* url;
  const char* email;
  const char* subCategories;
  const char* version;
  // Null when memory runs out.
  IEffectVST3* (*createEffect)(const Vst3ProductInfo& product) noexcept;
  // The swept-frequency bar as a read-only parameter (0..1), or null.
  double (*meterValue)(const IEffectBase& effect) noexcept;
  const char* meterName;
  const char* programName;
  const char* programListName;
  // The name of step value of an integer parameter, or false to show the
  // number as the VST2 build does.
  bool (*stepName)(int parameter, int value, char* text, std::size_t size) noexcept;
  // How long the output may ring on after the input ends, in seconds;
  // hosts are told it in samples at the rate in use.
  double tailSeconds;
};

}  // namespace lumeta
