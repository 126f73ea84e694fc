#pragma once

#include <cstdint>

namespace lumeta {

// An area in editor pixels: origin at the panel's top-left corner, x to the
// right, y downwards; right and bottom are exclusive.
struct IRectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  // Only the all-zero rectangle counts as empty; one with no width or
  // height but other coordinates does not.
  bool IsEmpty() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }

  bool Contains(int x, int y) const noexcept { return left <= x && x < right && top <= y && y < bottom; }

  // The redraw pass's overlap test: rectangles that only touch along their
  // right or bottom edge still meet.
  bool Meets(const IRectangle& other) const noexcept {
    return right >= other.left && left < other.right && bottom >= other.top && top < other.bottom;
  }

  bool operator==(const IRectangle& o) const noexcept {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const IRectangle& o) const noexcept { return !(*this == o); }
};

// Buttons and modifier keys with a pointer event, one byte each.
struct IMouseState {
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::uint8_t shift = 0;
  std::uint8_t control = 0;
  std::uint8_t alt = 0;
};

}  // namespace lumeta
