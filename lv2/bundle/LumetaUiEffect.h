#pragma once

#include "lv2/Lv2ProductInfo.h"
#include "product/Lumeta.h"

namespace lumeta {

class ILv2Ui;

// The product as the LV2 UI holds it: the same class, panel and reactions,
// with the three requests its editor makes of the host (begin, value, end
// of an edit) handed to the UI binding instead of a VST host.
class LumetaUiEffect : public Lumeta {
 public:
  explicit LumetaUiEffect(ILv2Ui& ui) noexcept;

  void BeginParamEdit(int index) noexcept override;                         // [gui-thread]
  void AnnounceParamValue(int index, double normalized) noexcept override;  // [gui-thread, lock held]
  void EndParamEdit(int index) noexcept override;                           // [gui-thread]

 private:
  ILv2Ui& ui_;
};

// The product's LV2 description with the UI's parts filled in.
const Lv2ProductInfo& LumetaLv2UiProduct() noexcept;  // [any-thread]

}  // namespace lumeta
