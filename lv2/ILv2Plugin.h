#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "lv2/Lv2PortLayout.h"
#include "lv2/Lv2ProductInfo.h"

namespace lumeta {

class IEffectBase;

// The LV2 binding of one plug-in instance: holds one plug-in object of the
// product, maps the host's ports onto its parameters and channels, and runs
// the framework's single-precision processing entry. It knows the plug-in
// base only, so any product built on it can be bound.
//
// Parameters: the control ports are the whole state. A port whose value
// changed since the last run takes the route of a host's parameter set:
// normalized, handed to the editor, set from the normalized value, reported
// to ParamChanged. Ports that did not change report nothing.
class ILv2Plugin {
 public:
  // A descriptor the host receives, with the product it describes.
  struct Descriptor {
    LV2_Descriptor lv2;  // first, so the host's pointer leads back here
    const Lv2ProductInfo* product;
  };
  // Fills descriptor with the binding's entry points for product.
  static void FillDescriptor(Descriptor& descriptor, const Lv2ProductInfo& product) noexcept;  // [load-time]

  // Null when the rate is unusable or memory runs out.
  static ILv2Plugin* Create(const Lv2ProductInfo& product, double sampleRate,
                            const LV2_Feature* const* features) noexcept;  // [gui-thread]
  ~ILv2Plugin();
  ILv2Plugin(const ILv2Plugin&) = delete;
  ILv2Plugin& operator=(const ILv2Plugin&) = delete;

  void ConnectPort(std::uint32_t port, void* data) noexcept;  // [audio-thread]
  void Activate() noexcept;                                   // [gui-thread]
  // Any number of frames, 0 and more than the announced block included.
  void Run(std::uint32_t frames) noexcept;                               // [audio-thread]
  void Deactivate() noexcept;                                            // [gui-thread]
  std::uint32_t GetOptions(LV2_Options_Option* options) noexcept;        // [gui-thread]
  std::uint32_t SetOptions(const LV2_Options_Option* options) noexcept;  // [gui-thread]

  IEffectBase& Effect() noexcept { return *effect_; }
  const Lv2PortLayout& Layout() const noexcept { return layout_; }

  // Frames per processing piece when the host announces no block length,
  // and the range an announced one is limited to.
  static constexpr int kDefaultBlock = 1024;
  static constexpr int kMinBlock = 64;
  static constexpr int kMaxBlock = 8192;

 private:
  ILv2Plugin(const Lv2ProductInfo& product, IEffectBase* effect) noexcept;
  bool Allocate() noexcept;
  struct OptionValues {
    int block = 0;      // frames; 0 when not given
    double rate = 0.0;  // Hz; 0 when not given
  };
  OptionValues ParseOptions(const LV2_Options_Option* options) const noexcept;
  void ApplyChangedControls() noexcept;

  const Lv2ProductInfo& product_;
  IEffectBase* effect_;
  Lv2PortLayout layout_;
  LV2_URID_Map* map_ = nullptr;
  LV2_URID atomInt_ = 0;
  LV2_URID atomLong_ = 0;
  LV2_URID atomFloat_ = 0;
  LV2_URID atomDouble_ = 0;
  LV2_URID maxBlock_ = 0;
  LV2_URID nominalBlock_ = 0;
  LV2_URID sampleRateKey_ = 0;
  // Per port: the host's buffer. Per parameter: the bits of the port value
  // last taken, so an unchanged NaN does not count as a change.
  void** ports_ = nullptr;
  std::uint32_t* lastBits_ = nullptr;
  float** pieceInputs_ = nullptr;
  float** pieceOutputs_ = nullptr;
};

}  // namespace lumeta
