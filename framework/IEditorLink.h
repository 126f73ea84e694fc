#pragma once

// What the plug-in base needs of an attached editor. The editor framework
// implements it, so the base stays free of the editor and its platform.
class IEditorLink {
 public:
  virtual ~IEditorLink() = default;

  virtual int EditorWidth() const noexcept = 0;
  virtual int EditorHeight() const noexcept = 0;
  // Hands a parameter's value to every control bound to it; a value that is
  // not normalised is converted with the parameter's own rule first.
  virtual void PushParameterToControls(int parameterIndex, double value, bool isNormalised) noexcept = 0;
  virtual void PushValueToControl(int controlIndex, double value) noexcept = 0;
  virtual void SetParameterControlsGrayed(int parameterIndex, bool grayed) noexcept = 0;
  virtual void PrepareSurfaces() noexcept = 0;
  // Opens the editor window inside the host's window; null on failure.
  virtual void* OpenInParent(void* parentWindow) noexcept = 0;
  virtual void CloseEditorWindow() noexcept = 0;
};
