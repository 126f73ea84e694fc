#pragma once

#include <atomic>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class IEditorLink;
class IEffectVST3;

// The panel as a VST3 view: the editor's own window, made a child of the
// host's window in attached() and destroyed in removed(). Its window-system
// work runs without the plug-in's lock, as on every other route. On Linux
// the host's run loop drives it: the display connection's descriptor and a
// 40 ms timer are registered when it is attached and unregistered when it
// is removed, so the panel runs no loop or thread of its own. The view
// holds a reference to its plug-in, which therefore outlives it.
class Vst3PlugView final : public vst3::IPlugView,
                           public vst3::IPlugViewContentScaleSupport,
                           public vst3::IEventHandler,
                           public vst3::ITimerHandler {
 public:
  static constexpr vst3::uint64 kRedrawMs = 40;

  Vst3PlugView(IEffectVST3& effect, IEditorLink& editor) noexcept;  // [gui-thread]

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL isPlatformTypeSupported(vst3::FIDString type) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL attached(void* parent,
                                          vst3::FIDString type) noexcept override;  // [gui-thread, no lock]
  vst3::tresult LUMETA_VST3_CALL removed() noexcept override;                       // [gui-thread, no lock]
  vst3::tresult LUMETA_VST3_CALL onWheel(float distance) noexcept override;         // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL onKeyDown(vst3::char16 key, vst3::int16 keyCode,
                                           vst3::int16 modifiers) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL onKeyUp(vst3::char16 key, vst3::int16 keyCode,
                                         vst3::int16 modifiers) noexcept override;             // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getSize(vst3::ViewRect* size) noexcept override;              // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL onSize(vst3::ViewRect* newSize) noexcept override;            // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL onFocus(vst3::TBool state) noexcept override;                 // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setFrame(vst3::IPlugFrame* frame) noexcept override;          // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL canResize() noexcept override;                                // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL checkSizeConstraint(vst3::ViewRect* rect) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setContentScaleFactor(float factor) noexcept override;        // [gui-thread]
  void LUMETA_VST3_CALL onFDIsSet(int fd) noexcept override;                                   // [gui-thread, no lock]
  void LUMETA_VST3_CALL onTimer() noexcept override;                                           // [gui-thread, no lock]

  // The panel's new size for a new scale: asks the host's frame, which
  // answers through onSize; true when the host agreed.
  bool RequestResize(int width, int height) noexcept;  // [gui-thread, no lock]

 private:
  ~Vst3PlugView();
  void Detach() noexcept;  // [gui-thread, no lock]

  IEffectVST3& effect_;
  IEditorLink& editor_;
  std::atomic<vst3::uint32> references_{1};
  vst3::IPlugFrame* frame_ = nullptr;
  vst3::IRunLoop* runLoop_ = nullptr;
  bool attached_ = false;
  bool handlerRegistered_ = false;
  bool timerRegistered_ = false;
  // The size asked for while resizeView runs, which onSize then accepts.
  int pendingWidth_ = 0;
  int pendingHeight_ = 0;
};

}  // namespace lumeta
