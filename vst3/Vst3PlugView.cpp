/*
 * Connects a host's view calls to the editor's own window and tells the plug-in when that window
 * opens and closes. attached() opens the window, reports it under the plug-in's lock and, off
 * Windows, registers with the host's run loop; Detach() undoes this for both removed() and the
 * destructor. The attached_ flag gates closing, resize requests and idle callbacks. The panel's
 * size is fixed by the editor, so a new one starts in RequestResize() and is checked when the host
 * calls back into onSize().
 */
#include "vst3/Vst3PlugView.h"

#include <cstring>

#include "framework/IEditorLink.h"
#include "vst3/IEffectVST3.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

namespace {
#if defined(_WIN32)
constexpr const char* kOwnPlatform = PlatformTypes::kHWND;
#else
constexpr const char* kOwnPlatform = PlatformTypes::kX11EmbedWindowID;
#endif
}  // namespace

// The count starts at 1, so the creator already owns a reference and must not add one for itself.
Vst3PlugView::Vst3PlugView(IEffectVST3& effect, IEditorLink& editor) noexcept : effect_(effect), editor_(editor) {
  effect_.addRef();
}

// Runs from the last release(). Detach() covers a view dropped while still attached, and the
// plug-in's reference goes last because ViewClosed() still needs the object.
Vst3PlugView::~Vst3PlugView() {
  Detach();
  if (frame_) frame_->release();
  effect_.ViewClosed(this);
  effect_.release();
}

tresult Vst3PlugView::queryInterface(const TUID iid, void** obj) noexcept {
  // Each base brings its own FUnknown, so the plain FUnknown query is settled on the IPlugView
  // face, giving one stable identity.
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, static_cast<IPlugView*>(this)},
      {&kIPlugViewIid, static_cast<IPlugView*>(this)},
      {&kIPlugViewContentScaleSupportIid, static_cast<IPlugViewContentScaleSupport*>(this)},
      {&kIEventHandlerIid, static_cast<IEventHandler*>(this)},
      {&kITimerHandlerIid, static_cast<ITimerHandler*>(this)},
  };
  return AnswerQuery(iid, obj, offers);
}

uint32 Vst3PlugView::addRef() noexcept { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 Vst3PlugView::release() noexcept {
  // The acquire-release order makes other threads' earlier writes visible to the one that deletes;
  // left is a local, so it can be returned after the delete.
  const uint32 left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult Vst3PlugView::isPlatformTypeSupported(FIDString type) noexcept {
  return type && std::strcmp(type, kOwnPlatform) == 0 ? kResultTrue : kResultFalse;
}

tresult Vst3PlugView::attached(void* parent, FIDString type) noexcept {
  if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
  if (attached_) return kResultFalse;
  // A failed open leaves attached_ false and the plug-in untold, so a later call may try again.
  if (!editor_.OpenInParent(parent)) return kResultFalse;
  attached_ = true;
  {
    LockHold hold(effect_.Lock());
    effect_.EditorOpened();
  }
#if !defined(_WIN32)
  // The host hands out its run loop only once its window exists, so it is
  // asked for here and not in setFrame.
  void* loop = nullptr;
  // A successful query brings a reference, which runLoop_ keeps until Detach().
  if (frame_ && frame_->queryInterface(kIRunLoopIid.bytes, &loop) == kResultOk && loop) {
    runLoop_ = static_cast<IRunLoop*>(loop);
    const int fd = editor_.EventDescriptor();
    if (fd >= 0) handlerRegistered_ = runLoop_->registerEventHandler(this, fd) == kResultOk;
    timerRegistered_ = runLoop_->registerTimer(this, kRedrawMs) == kResultOk;
  }
#endif
  return kResultOk;
}

// Callbacks are unregistered before the window closes, so the run loop can't call into a closed
// one. A second call finds runLoop_ null and attached_ false and does nothing.
void Vst3PlugView::Detach() noexcept {
  if (runLoop_) {
    if (handlerRegistered_) runLoop_->unregisterEventHandler(this);
    if (timerRegistered_) runLoop_->unregisterTimer(this);
    runLoop_->release();
    runLoop_ = nullptr;
  }
  handlerRegistered_ = false;
  timerRegistered_ = false;
  if (!attached_) return;
  attached_ = false;
  {
    LockHold hold(effect_.Lock());
    effect_.EditorClosed();
  }
  editor_.CloseEditorWindow();
}

tresult Vst3PlugView::removed() noexcept {
  if (!attached_) return kResultFalse;
  Detach();
  return kResultOk;
}

tresult Vst3PlugView::onWheel(float) noexcept { return kResultFalse; }

// The panel's window takes its keys from the window system itself.
tresult Vst3PlugView::onKeyDown(char16, int16, int16) noexcept { return kResultFalse; }
tresult Vst3PlugView::onKeyUp(char16, int16, int16) noexcept { return kResultFalse; }

tresult Vst3PlugView::getSize(ViewRect* size) noexcept {
  if (!size) return kInvalidArgument;
  size->left = 0;
  size->top = 0;
  size->right = editor_.EditorWidth();
  size->bottom = editor_.EditorHeight();
  return kResultOk;
}

// With a 400x300 panel, the rectangle 10,20,410,320 is accepted as current; 800x600 is accepted
// only while RequestResize(800, 600) is waiting on the host.
tresult Vst3PlugView::onSize(ViewRect* newSize) noexcept {
  if (!newSize) return kInvalidArgument;
  const int width = newSize->right - newSize->left;
  const int height = newSize->bottom - newSize->top;
  const bool current = width == editor_.EditorWidth() && height == editor_.EditorHeight();
  const bool asked = width == pendingWidth_ && height == pendingHeight_;
  return current || asked ? kResultOk : kResultFalse;
}

bool Vst3PlugView::RequestResize(int width, int height) noexcept {
  if (!attached_ || !frame_) return false;
  // Set before resizeView() because the host may call onSize() from inside it, when the editor can
  // still report the old size.
  pendingWidth_ = width;
  pendingHeight_ = height;
  ViewRect rect{0, 0, width, height};
  const bool agreed = frame_->resizeView(this, &rect) == kResultOk;
  pendingWidth_ = 0;
  pendingHeight_ = 0;
  return agreed;
}

tresult Vst3PlugView::onFocus(TBool) noexcept { return kResultFalse; }

tresult Vst3PlugView::setFrame(IPlugFrame* frame) noexcept {
  // Adding before releasing keeps the frame alive when the same one is set again; null just drops
  // the old one.
  if (frame) frame->addRef();
  if (frame_) frame_->release();
  frame_ = frame;
  return kResultOk;
}

tresult Vst3PlugView::canResize() noexcept { return kResultFalse; }

tresult Vst3PlugView::checkSizeConstraint(ViewRect* rect) noexcept {
  if (!rect) return kInvalidArgument;
  // Keeps the top-left corner and replaces the extent: a 400x300 panel at 10,20 gives right 410
  // and bottom 320.
  rect->right = rect->left + editor_.EditorWidth();
  rect->bottom = rect->top + editor_.EditorHeight();
  return kResultFalse;
}

// The host's factor outranks the screen's; before the view is attached the
// size changes at once and the host reads it with getSize, while attached
// the panel asks the host through resizeView first.
tresult Vst3PlugView::setContentScaleFactor(float factor) noexcept {
  return editor_.SetHostScaleFactor(static_cast<double>(factor)) ? kResultTrue : kResultFalse;
}

// Descriptor and timer events do the same idle work, so the timer alone still serves the panel
// when no descriptor was registered.
void Vst3PlugView::onFDIsSet(int) noexcept {
  if (attached_) editor_.IdleEditorWindow();
}

void Vst3PlugView::onTimer() noexcept {
  if (attached_) editor_.IdleEditorWindow();
}

}  // namespace lumeta
