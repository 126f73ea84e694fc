/*
 * Implements the part of a control that the host's thread and the window's thread share: a value
 * is stored first and the dirty flag raised after it, so a redraw that sees the flag also sees the
 * value. TakeValueFromPlugin brings values in, MarkDirty limits them and can send them out, and
 * MarkClean ends a redraw pass. The gray state lives in the same flag word and survives cleaning.
 */
#include "editor/IControl.h"

#include "framework/IEffectBase.h"

#include <cmath>

namespace lumeta {

IControl::IControl(IEffectBase* plugin, const IRectangle& drawArea, int parameterIndex,
                   const IBlendMode& blend) noexcept
    : plugin_(plugin),
      layoutArea_(drawArea),
      drawArea_(drawArea),
      hitArea_(drawArea),
      parameterIndex_(parameterIndex),
      blendMethod_(blend.method),
      blendWeight_(blend.weight) {}

IControl::~IControl() = default;

void IControl::HandleMouseDown(int, int, const IMouseState&) noexcept {}

void IControl::HandleMouseUp(int, int, const IMouseState&) noexcept {}

void IControl::HandleMouseDrag(int, int, int, int, const IMouseState&) noexcept {}

void IControl::HandleDoubleClick(int, int, const IMouseState&) noexcept {
  double restored = DefaultValue();
  // The default starts at -1, so this also stops a double click made before any value arrived.
  if (!(restored >= 0.0)) return;
  SetValue(restored);
  MarkDirty(true);
}

void IControl::HandleWheel(int, int, const IMouseState&, int) noexcept {}

bool IControl::HandleKey(int, int, int) noexcept { return false; }

void IControl::TakeValueFromPlugin(double value) noexcept {
  if (DefaultValue() < 0.0) {
    SetValue(value);
    defaultValue_.store(value, std::memory_order_relaxed);
    return;
  }
  double current = Value();
  if (value == current) return;  // false for NaN on either side
  SetValue(value);
  // Asked for before the mark itself: a pass that cleans the control in
  // between then still leaves it dirty, so the new value is always drawn.
  flags_.fetch_or(kRedrawAgain, std::memory_order_acq_rel);
  MarkDirty(false);
}

void IControl::SetGrayed(bool grayed) noexcept {
  if (grayed) {
    flags_.fetch_or(kGrayed, std::memory_order_acq_rel);
  } else {
    flags_.fetch_and(~kGrayed, std::memory_order_acq_rel);
  }
  blendWeight_.store(grayed ? 0.25f : 1.0f, std::memory_order_relaxed);
  MarkDirty(false);
}

bool IControl::ContainsPoint(int x, int y) const noexcept {
  if (hitArea_.IsEmpty()) return false;
  return hitArea_.Contains(x, y);
}

void IControl::MarkDirty(bool pushToPlugin) noexcept {
  double v = Value();
  double limited = v;
  if (std::isnan(limited) || limited < 0.0) {
    limited = 0.0;
  } else if (limited > 1.0) {
    limited = 1.0;
  }
  // Written as a negated comparison so that NaN, which equals nothing, is replaced by 0 as well.
  if (!(limited == v)) SetValue(limited);
  flags_.fetch_or(kDirty, std::memory_order_acq_rel);
  if (pushToPlugin && parameterIndex_ >= 0 && plugin_) plugin_->SetParamFromEditor(parameterIndex_, limited);
}

// Lowers the flags by one step: dirty with redraw-again (5) becomes dirty (1), and the next pass
// gives 0. The loop retries when another thread changed the word, so its mark is not lost.
void IControl::MarkClean() noexcept {
  std::uint32_t old = flags_.load(std::memory_order_acquire);
  std::uint32_t next;
  do {
    next = (old & kGrayed) | ((old & kRedrawAgain) ? kDirty : 0u);
  } while (!flags_.compare_exchange_weak(old, next, std::memory_order_acq_rel, std::memory_order_acquire));
}

bool IControl::NeedsRedraw() const noexcept { return Dirty(); }

void IControl::ApplyScale(const EditorScale& scale) noexcept {
  scale_ = scale;
  SetScaledArea(scale.Outward(layoutArea_));
}

IBlendMode IControl::Blend() const noexcept {
  IBlendMode blend;
  blend.method = blendMethod_;
  blend.weight = blendWeight_.load(std::memory_order_relaxed);
  return blend;
}

int IControl::FrameForValue(int frameCount) const noexcept {
  if (frameCount < 2) return 1;
  // With 4 frames and value 0.5, 3 x 0.5 + 0.5 is 2, so frame 3 is chosen. The negated test below
  // catches NaN before the cast to int.
  double frame = std::trunc((frameCount - 1) * Value() + 0.5) + 1.0;
  if (!(frame >= 1.0)) return 1;
  if (frame > frameCount) return frameCount;
  return static_cast<int>(frame);
}

}  // namespace lumeta
