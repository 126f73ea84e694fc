#pragma once

namespace lumeta {

// The key numbers the editor core receives: space 0, the arrows up, down,
// left and right 1 to 4, digits 0..9 as 5..14 and letters A..Z as 15..40.
enum EditorKey : int {
  KeyNone = -1,
  KeySpace = 0,
  KeyUp = 1,
  KeyDown = 2,
  KeyLeft = 3,
  KeyRight = 4,
  KeyDigit0 = 5,
  KeyLetterA = 15,
};

// Maps a Windows virtual-key code to its key number, or KeyNone for a key
// the editor is never offered. Codes 0x61..0x7A share the numbers of the
// letters 0x41..0x5A.
int EditorKeyFromVirtualKey(int code) noexcept;  // [gui-thread]

}  // namespace lumeta
