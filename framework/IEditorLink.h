#pragma once

namespace lumeta {

// What the plug-in base needs of an attached editor. The editor framework
// implements it, so the base stays free of the editor and its platform.
class IEditorLink {
 public:
  virtual ~IEditorLink() = default;

  // The panel's size in pixels at its current scale.
  virtual int EditorWidth() const noexcept = 0;   // [any-thread]
  virtual int EditorHeight() const noexcept = 0;  // [any-thread]
  // The factor of the host's screen, for a host that knows it (VST3's
  // content scale, LV2's ui:scaleFactor, VST2's content-scale hint); it
  // outranks what the window finds out from the screen. Rounded to the
  // nearest of 1, 1.5 and 2 (halfway takes the larger, above 2 takes 2).
  // May come before the window opens (the size then changes at once) or
  // while it is open (the editor asks the host to resize through the
  // plug-in's RequestEditorSize, and a host that refuses keeps the old
  // scale). False for a factor that is not a finite number above 0, or
  // when the host refused; read EditorWidth and EditorHeight afterwards.
  virtual bool SetHostScaleFactor(double) noexcept { return false; }  // [gui-thread, no lock]
  // The scale the panel is drawn at now: 1, 1.5 or 2.
  virtual double ScaleFactor() const noexcept { return 1.0; }  // [any-thread]
  // Hands a parameter's value to every control bound to it; a value that is
  // not normalized is converted with the parameter's own rule first.
  virtual void PushParameterToControls(int parameterIndex, double value, bool isNormalized) noexcept = 0;  // [any-thread, lock held]
  virtual void PushValueToControl(int controlIndex, double value) noexcept = 0;  // [any-thread, lock held]
  virtual void SetParameterControlsGrayed(int parameterIndex, bool grayed) noexcept = 0;  // [any-thread, lock held]
  virtual void PrepareSurfaces() noexcept = 0;  // [gui-thread, lock held]
  // Opens the editor window inside the host's window; null on failure.
  // Both do window-system work and are called without the plug-in's lock.
  virtual void* OpenInParent(void* parentWindow) noexcept = 0;  // [gui-thread, no lock]
  virtual void CloseEditorWindow() noexcept = 0;  // [gui-thread, no lock]
  // Whether OpenInParent can give the host a window at all; a build with
  // only the window substitute says no, and the binding tells the host.
  virtual bool HasWindow() const noexcept { return true; }  // [any-thread]
  // The host's periodic editor call. Window layers whose events are not
  // delivered by the system to a callback of their own poll for them here.
  virtual void IdleEditorWindow() noexcept {}  // [gui-thread, no lock]
  // A descriptor that becomes readable when the open window has events
  // waiting, for hosts that run the editor from their own loop (the VST3
  // run loop on Linux); -1 when there is none or the window is closed.
  virtual int EventDescriptor() const noexcept { return -1; }  // [gui-thread]
};

}  // namespace lumeta
