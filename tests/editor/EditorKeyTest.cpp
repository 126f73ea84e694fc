/*
 * Checks how virtual key codes turn into the editor's key numbers, with the codes just outside
 * each accepted range giving -1.
 */
#include "editor/EditorKey.h"

#include <gtest/gtest.h>

namespace lumeta {

namespace {

TEST(EditorKey, MapsVirtualKeyCodesToKeyNumbers) {
  struct Case {
    int code;
    int key;
  };
  // Both letter ranges start at 15, so 0x70, fifteen past 0x61, gives 15 + 15 = 30.
  const Case kCases[] = {
      {0x20, 0},  {0x26, 1},  {0x28, 2},  {0x25, 3},  {0x27, 4},  {0x30, 5},  {0x39, 14}, {0x41, 15},
      {0x5A, 40}, {0x61, 15}, {0x7A, 40}, {0x70, 30} /* F1 lies in 0x61..0x7A */, {0x2F, -1}, {0x3A, -1}, {0x40, -1}, {0x5B, -1},
      {0x60, -1}, {0x7B, -1}, {0x10, -1}, {0x0D, -1}, {0x1B, -1}, {0x24, -1}, {0x29, -1}, {-1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EditorKeyFromVirtualKey(c.code), c.key);
  }
}

}  // namespace

}  // namespace lumeta
