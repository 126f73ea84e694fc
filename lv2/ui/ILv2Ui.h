#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>

#include "lv2/Lv2PortLayout.h"
#include "lv2/Lv2ProductInfo.h"

namespace lumeta {

class IEffectBase;

// The LV2 UI of one plug-in instance: a plug-in object of its own (no
// access to the DSP's instance, nothing shared with it) whose editor is
// opened inside the host's window. Host values arrive through port events
// and take the route of a host's parameter set, so rings, bars and graying
// react as in the VST editor; the editor's edits and gestures leave through
// the host's write function and its touch feature. The panel's scale is
// the host's ui:scaleFactor option, at instantiation or set later through
// the options interface, else the screen's; a new size goes to the host
// through its resize feature.
class ILv2Ui {
 public:
  // A descriptor the host receives, with the product it describes.
  struct Descriptor {
    LV2UI_Descriptor lv2;  // first, so the host's pointer leads back here
    const Lv2ProductInfo* product;
  };
  static void FillDescriptor(Descriptor& descriptor, const Lv2ProductInfo& product) noexcept;  // [load-time]

  // Null without a parent window or a write function, when the editor
  // cannot open, or when memory runs out.
  static ILv2Ui* Create(const Lv2ProductInfo& product, LV2UI_Write_Function write, LV2UI_Controller controller,
                        LV2UI_Widget* widget, const LV2_Feature* const* features) noexcept;  // [gui-thread]
  ~ILv2Ui();
  ILv2Ui(const ILv2Ui&) = delete;
  ILv2Ui& operator=(const ILv2Ui&) = delete;

  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                 const void* buffer) noexcept;  // [gui-thread]
  // Runs the editor window's events and redraws; 0 while it stays open.
  int Idle() noexcept;  // [gui-thread]

  // What the UI's plug-in object passes on from its editor.
  void EditBegan(int parameter) noexcept;                       // [gui-thread]
  void EditChanged(int parameter, double normalized) noexcept;  // [gui-thread, lock held]
  void EditEnded(int parameter) noexcept;                       // [gui-thread]
  // The editor's new size for a new scale: true when the host has the
  // resize feature and took it. While the window is being made the size is
  // reported with the window instead.
  bool RequestSize(int width, int height) noexcept;  // [gui-thread, no lock]

  // The options interface: ui:scaleFactor is the one option taken.
  std::uint32_t GetOptions(LV2_Options_Option* options) noexcept;        // [gui-thread]
  std::uint32_t SetOptions(const LV2_Options_Option* options) noexcept;  // [gui-thread]

  IEffectBase& Effect() noexcept { return *effect_; }

 private:
  ILv2Ui(const Lv2ProductInfo& product, LV2UI_Write_Function write, LV2UI_Controller controller) noexcept;

  const Lv2ProductInfo& product_;
  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  const LV2UI_Touch* touch_ = nullptr;
  const LV2UI_Resize* resize_ = nullptr;
  LV2_URID scaleFactorKey_ = 0;
  LV2_URID floatType_ = 0;
  bool opening_ = false;
  IEffectBase* effect_ = nullptr;
  Lv2PortLayout layout_{0, 0, 0};
  // Per parameter: the bits of the value last shown or sent, so the host's
  // echo of our own edit is not applied a second time.
  std::uint32_t* lastBits_ = nullptr;
};

}  // namespace lumeta
