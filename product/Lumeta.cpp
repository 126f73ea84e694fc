/*
 * Builds one plug-in instance: parameters first, then the panel, then the factory programs.
 */
#include "product/Lumeta.h"

#include "product/core/FactoryPrograms.h"

namespace lumeta {

Lumeta::Lumeta(audioMasterCallback hostCallback, EditorWindowFactory windowFactory) noexcept
    : LumetaSoundHooks<IEffectVST>(hostCallback, kParameterCount, "1-1 2-2", 10, LumetaIdentity()) {
  DefineLumetaParameters(*this);
  IEditorLink* editor = panel_.AttachPanel(*this, windowFactory);
  // Without an editor the sound still computes the bar's value but pushes it nowhere.
  if (editor) sound_.ShowIndicatorOn(editor, panel_.LfoMaskIndex());
  AddFactoryPrograms(*this);
}

}  // namespace lumeta
