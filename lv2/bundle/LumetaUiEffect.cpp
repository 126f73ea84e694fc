/*
 * Forwards the editor's edit calls to the UI binding, and extends the plug-in's product
 * description with the functions that create this object and show the meter on its panel.
 */
#include "lv2/bundle/LumetaUiEffect.h"

#include <new>

#include "lv2/bundle/LumetaLv2Product.h"
#include "lv2/ui/ILv2Ui.h"

namespace lumeta {

// ui is kept as a reference and must outlive this object; ILv2Ui deletes the effect in its own
// destructor.
LumetaUiEffect::LumetaUiEffect(ILv2Ui& ui) noexcept : Lumeta(nullptr), ui_(ui) {}

void LumetaUiEffect::BeginParamEdit(int index) noexcept { ui_.EditBegan(index); }

void LumetaUiEffect::AnnounceParamValue(int index, double normalized) noexcept { ui_.EditChanged(index, normalized); }

void LumetaUiEffect::EndParamEdit(int index) noexcept { ui_.EditEnded(index); }

namespace {

IEffectBase* CreateUiEffect(ILv2Ui& ui) noexcept { return new (std::nothrow) LumetaUiEffect(ui); }

void ShowSweptFrequency(IEffectBase& effect, double value) noexcept {
  IEditorLink* editor = effect.Editor();
  if (editor) editor->PushValueToControl(static_cast<Lumeta&>(effect).LfoMaskControl(), value);
}

}  // namespace

const Lv2ProductInfo& LumetaLv2UiProduct() noexcept {
  static const Lv2ProductInfo info = [] {
    // Starts from a copy, so the plug-in's shared description stays unchanged.
    Lv2ProductInfo ui = LumetaLv2Product();
    ui.createUiEffect = &CreateUiEffect;
    ui.showMeter = &ShowSweptFrequency;
    return ui;
  }();
  return info;
}

}  // namespace lumeta
