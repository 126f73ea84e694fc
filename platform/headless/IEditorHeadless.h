#pragma once

#include "editor/IPlatformEditor.h"

namespace lumeta {

// A window substitute for systems without an editor window and for tests.
// It delivers what a window would: creation, timer ticks, paints of an
// update area, presses, releases, moves with capture, double-clicks, wheel
// deltas and key-downs; instead of copying to a screen it records what was
// presented. Opening from a host answers null unless a test allowed it,
// so a host sees no editor window.
class IEditorHeadless : public IPlatformEditor {
 public:
  // Pictures are found with finder in module (the embedded resource table
  // where there is no resource section); tests may point it elsewhere.
  IEditorHeadless(IEffectBase* plugin, int width, int height, int frameRate,
                  ResourceFinder finder = &FindResourceBytes) noexcept;
  ~IEditorHeadless() override;

  // Overridable operations of the core.
  bool PresentArea(const IRectangle& area) noexcept override;  // [gui-thread, no lock]
  void* OpenInParent(void* parentWindow) noexcept override;    // [gui-thread, no lock]
  void CloseEditorWindow() noexcept override;                  // [gui-thread, no lock]
  void* WindowHandle() const noexcept override;                // [gui-thread]
  // No window unless a test allowed opening before the plug-in adopted it.
  bool HasWindow() const noexcept override { return openingAllowed_; }  // [gui-thread, construction]

  // Test controls. Lets OpenInParent succeed from now on.
  void AllowOpening(bool allowed) noexcept { openingAllowed_ = allowed; }  // [gui-thread]

  // What a window's messages would do.
  // The periodic check: paints the dirty area at once; true when it did.
  bool DeliverTimerTick() noexcept;                              // [gui-thread]
  void DeliverPaint(const IRectangle& area) noexcept;           // [gui-thread]
  void DeliverPress(int x, int y, const IMouseState& state) noexcept;    // [gui-thread]: takes the capture
  void DeliverRelease(int x, int y, const IMouseState& state) noexcept;  // [gui-thread]: releases it
  // Becomes a drag only with the left or right button held and the capture.
  void DeliverMove(int x, int y, const IMouseState& state) noexcept;     // [gui-thread]
  void DeliverDoubleClick(int x, int y, const IMouseState& state) noexcept;  // [gui-thread]
  // delta in 1/120 notches, as a wheel reports it; steps round toward zero.
  void DeliverWheel(int x, int y, const IMouseState& state, int delta) noexcept;  // [gui-thread]
  // virtualKey is a Windows key code; true when a control took the key,
  // false when a window would pass it on to the host.
  bool DeliverKey(int x, int y, int virtualKey) noexcept;  // [gui-thread]
  // What a window learns of its screen: dots per inch / 96. True when the
  // panel is at the factor's scale afterwards.
  bool DeliverScreenScale(double factor) noexcept { return SetScreenScaleFactor(factor); }  // [gui-thread]

  bool IsOpen() const noexcept { return open_; }
  bool HasCapture() const noexcept { return capture_; }
  int PresentCount() const noexcept { return presentCount_; }
  const IRectangle& LastPresentedArea() const noexcept { return lastPresented_; }

 private:
  bool openingAllowed_ = false;
  bool open_ = false;
  bool capture_ = false;
  int presentCount_ = 0;
  IRectangle lastPresented_;
};

}  // namespace lumeta
