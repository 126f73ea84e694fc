#pragma once

#include "editor/EditorScale.h"
#include "editor/IBlendMode.h"
#include "editor/IRectangle.h"

#include <atomic>
#include <cstdint>

namespace lumeta {

class IEditor;
class IEffectBase;

// An element of the panel: an area it draws into, an area that receives
// the pointer, a normalized value in 0..1 and optionally a plug-in
// parameter. A control is laid out at 1x; the editor moves it to its
// scale, and the draw and hit areas are then in pixels of that scale. The value, the default, the weight and the flags are written
// by the host's thread (under the plug-in's lock) and by the window's
// thread, and read by the redraw pass without a lock, so each is one
// atomic word; the flags share one word so that marking clean can never
// swallow a mark made at the same moment.
class IControl {
 public:
  IControl(IEffectBase* plugin, const IRectangle& drawArea, int parameterIndex, const IBlendMode& blend) noexcept;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Overridable operations, in slot order.
  virtual ~IControl();
  virtual void HandleMouseDown(int x, int y, const IMouseState& state) noexcept;  // [gui-thread]
  virtual void HandleMouseUp(int x, int y, const IMouseState& state) noexcept;    // [gui-thread]
  virtual void HandleMouseDrag(int x, int y, int dx, int dy, const IMouseState& state) noexcept;  // [gui-thread]
  // Restores the first value the control received, if it has one.
  virtual void HandleDoubleClick(int x, int y, const IMouseState& state) noexcept;  // [gui-thread]
  virtual void HandleWheel(int x, int y, const IMouseState& state, int steps) noexcept;  // [gui-thread]
  virtual bool HandleKey(int x, int y, int key) noexcept;  // [gui-thread]
  virtual void Paint(IEditor& editor) noexcept = 0;      // [gui-thread, no lock]
  // The first value received becomes the default and marks nothing; a
  // later different one (NaN counts as different) is drawn in the next
  // two passes.
  virtual void TakeValueFromPlugin(double value) noexcept;  // [any-thread, lock held]
  virtual void SetGrayed(bool grayed) noexcept;             // [any-thread, lock held]
  virtual bool ContainsPoint(int x, int y) const noexcept;  // [gui-thread]
  // Limits the value to 0..1 (NaN becomes 0), marks the control for
  // redrawing and, when asked and bound, hands the value to the plug-in.
  virtual void MarkDirty(bool pushToPlugin) noexcept;  // [any-thread]
  virtual void MarkClean() noexcept;                   // [gui-thread, no lock]
  virtual bool NeedsRedraw() const noexcept;           // [gui-thread]
  // Takes the editor's scale: the areas become the layout's at that scale.
  virtual void ApplyScale(const EditorScale& scale) noexcept;  // [gui-thread]

  IEffectBase* Plugin() const noexcept { return plugin_; }
  const IRectangle& DrawArea() const noexcept { return drawArea_; }
  const IRectangle& HitArea() const noexcept { return hitArea_; }
  // The draw area at 1x, as the panel was laid out.
  const IRectangle& LayoutArea() const noexcept { return layoutArea_; }
  const EditorScale& Scale() const noexcept { return scale_; }
  int ParameterIndex() const noexcept { return parameterIndex_; }
  double Value() const noexcept { return value_.load(std::memory_order_relaxed); }
  double DefaultValue() const noexcept { return defaultValue_.load(std::memory_order_relaxed); }
  bool Dirty() const noexcept { return (flags_.load(std::memory_order_acquire) & kDirty) != 0; }
  bool Grayed() const noexcept { return (flags_.load(std::memory_order_acquire) & kGrayed) != 0; }
  bool RedrawAgain() const noexcept { return (flags_.load(std::memory_order_acquire) & kRedrawAgain) != 0; }
  IBlendMode Blend() const noexcept;

 protected:
  // Stores a value as it is, without limiting or marking; handlers follow
  // it with MarkDirty.
  void SetValue(double value) noexcept { value_.store(value, std::memory_order_relaxed); }
  void SetHitArea(const IRectangle& area) noexcept { hitArea_ = area; }
  // Sets the draw area at the current scale, and the hit area with it.
  void SetScaledArea(const IRectangle& area) noexcept {
    drawArea_ = area;
    hitArea_ = area;
  }

  // Frame of an N-frame strip for the current value: round half up of
  // (N - 1) x value, plus 1, limited to 1..N; 1 for NaN or N below 2.
  int FrameForValue(int frameCount) const noexcept;

 private:
  static constexpr std::uint32_t kDirty = 1u;
  static constexpr std::uint32_t kGrayed = 2u;
  static constexpr std::uint32_t kRedrawAgain = 4u;

  IEffectBase* plugin_;
  IRectangle layoutArea_;
  IRectangle drawArea_;
  IRectangle hitArea_;
  EditorScale scale_;
  int parameterIndex_;
  std::atomic<double> value_{0.0};
  std::atomic<double> defaultValue_{-1.0};
  std::atomic<std::uint32_t> flags_{kDirty};
  IBlendMethod blendMethod_;
  std::atomic<float> blendWeight_;

  static_assert(std::atomic<double>::is_always_lock_free, "control values must be lock-free atomics");
  static_assert(std::atomic<float>::is_always_lock_free, "control weights must be lock-free atomics");
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "control flags must be lock-free atomics");
};

}  // namespace lumeta
