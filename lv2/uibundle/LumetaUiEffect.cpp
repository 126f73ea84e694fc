/*
 * Gives the LV2 editor its plug-in object, which passes edits, gestures and size requests to the
 * ILv2Ui it was built with. Parameter changes and swept-frequency values go the other way, to the
 * panel. The product description carries function pointers for creating the object and showing a
 * frequency.
 */
#include "lv2/uibundle/LumetaUiEffect.h"

#include <new>

#include "lv2/bundle/LumetaLv2Description.h"
#include "lv2/ui/ILv2Ui.h"
#include "product/core/FactoryPrograms.h"
#include "sys/ThreadRules.h"

namespace lumeta {

LumetaUiEffect::LumetaUiEffect(ILv2Ui& ui, EditorWindowFactory windowFactory) noexcept
    : ILv2Effect(kParameterCount, "1-1 2-2", 10, LumetaIdentity()), ui_(ui) {
  DefineLumetaParameters(*this);
  panel_.AttachPanel(*this, windowFactory);
  AddFactoryPrograms(*this);
}

void LumetaUiEffect::ParamChanged(int index) noexcept {
  LUMETA_CHECK_LOCK_HELD(Lock(), "LumetaUiEffect::ParamChanged");
  LockHold hold(Lock());
  panel_.ParamChanged(*this, index);
}

void LumetaUiEffect::BeginParamEdit(int index) noexcept { ui_.EditBegan(index); }

void LumetaUiEffect::AnnounceParamValue(int index, double normalized) noexcept { ui_.EditChanged(index, normalized); }

void LumetaUiEffect::EndParamEdit(int index) noexcept { ui_.EditEnded(index); }

bool LumetaUiEffect::RequestEditorSize(int width, int height) noexcept { return ui_.RequestSize(width, height); }

void LumetaUiEffect::ShowSweptFrequency(double value) noexcept { panel_.ShowIndicator(Editor(), value); }

namespace {

// Null when memory runs out; the window factory is the default, CreatePlatformEditor.
IEffectBase* CreateUiEffect(ILv2Ui& ui) noexcept { return new (std::nothrow) LumetaUiEffect(ui); }

void ShowSweptFrequency(IEffectBase& effect, double value) noexcept {
  // The cast is unchecked, so effect must be a LumetaUiEffect, as CreateUiEffect makes.
  static_cast<LumetaUiEffect&>(effect).ShowSweptFrequency(value);
}

}  // namespace

const Lv2ProductInfo& LumetaLv2UiProduct() noexcept {
  // Built once, on the first call, even if threads race; the pointers are set on a copy.
  static const Lv2ProductInfo info = [] {
    Lv2ProductInfo ui = LumetaLv2Description();
    ui.createUiEffect = &CreateUiEffect;
    ui.showMeter = &ShowSweptFrequency;
    return ui;
  }();
  return info;
}

}  // namespace lumeta
