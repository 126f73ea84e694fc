/*
 * Assembles the plug-in in its constructor: parameters first, then the panel, whose editor link,
 * if there is one, receives the sound's indicator, and finally the programs.
 */
#include "vst3/bundle/LumetaVst3Effect.h"

#include "product/core/FactoryPrograms.h"

namespace lumeta {

LumetaVst3Effect::LumetaVst3Effect(const Vst3ProductInfo& product, EditorWindowFactory windowFactory) noexcept
    : LumetaSoundHooks<IEffectVST3>(product, kParameterCount, "1-1 2-2", 10, LumetaIdentity()) {
  DefineLumetaParameters(*this);
  IEditorLink* editor = panel_.AttachPanel(*this, windowFactory);
  if (editor) sound_.ShowIndicatorOn(editor, panel_.LfoMaskIndex());
  AddFactoryPrograms(*this);
}

}  // namespace lumeta
