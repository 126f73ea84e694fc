#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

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
// the host's write function and its touch feature.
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

  IEffectBase& Effect() noexcept { return *effect_; }

 private:
  ILv2Ui(const Lv2ProductInfo& product, LV2UI_Write_Function write, LV2UI_Controller controller) noexcept;

  const Lv2ProductInfo& product_;
  LV2UI_Write_Function write_;
  LV2UI_Controller controller_;
  const LV2UI_Touch* touch_ = nullptr;
  IEffectBase* effect_ = nullptr;
  Lv2PortLayout layout_{0, 0, 0};
  // Per parameter: the bits of the value last shown or sent, so the host's
  // echo of our own edit is not applied a second time.
  std::uint32_t* lastBits_ = nullptr;
};

}  // namespace lumeta
