#pragma once

#include "editor/IRectangle.h"

namespace lumeta {

// One of the three scales the panel is drawn at, 1x, 1.5x and 2x, and
// the rule that turns panel coordinates (pixels at 1x) into pixels at the
// scale: a place rounds down and an area's far edges round up, so that an
// area at 1.5x covers every pixel its 1x area touches. The pictures of a
// scale are drawn to the same rule (tools/art), so they meet exactly.
class EditorScale {
 public:
  static constexpr int kCount = 3;

  constexpr EditorScale() noexcept = default;  // 1x

  // By index, 0 (1x), 1 (1.5x) or 2 (2x); any other index gives 1x.
  static EditorScale FromIndex(int index) noexcept;
  // The scale for a factor that a host or a screen gives: the nearest of
  // 1, 1.5 and 2. A factor halfway between two (1.25, 1.75) takes the
  // larger, since a panel a little too large stays readable where one too
  // small is what the scales are for; every factor above 2 takes 2 (there
  // are no larger pictures, and a host that needs more can stretch the
  // 2x panel), every factor below 1 takes 1. False, and scale unchanged,
  // for a factor that is not a finite number above 0.
  static bool FromFactor(double factor, EditorScale& scale) noexcept;
  // The same for a screen's dots per inch; 96 is 1x.
  static bool FromDpi(double dotsPerInch, EditorScale& scale) noexcept;

  int Index() const noexcept { return halves_ - 2; }
  double Factor() const noexcept { return halves_ / 2.0; }

  // A panel coordinate at this scale, rounded down and rounded up.
  int Floor(int coordinate) const noexcept;
  int Ceil(int coordinate) const noexcept;
  // An area at this scale, rounded outwards; the empty area stays empty.
  IRectangle Outward(const IRectangle& area) const noexcept;

  bool operator==(const EditorScale& other) const noexcept { return halves_ == other.halves_; }
  bool operator!=(const EditorScale& other) const noexcept { return halves_ != other.halves_; }

 private:
  explicit constexpr EditorScale(int halves) noexcept : halves_(halves) {}

  int halves_ = 2;  // the factor in halves: 2, 3 or 4
};

}  // namespace lumeta
