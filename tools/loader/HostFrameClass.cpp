/*
 * Registers a plain window class whose messages go straight to DefWindowProcA.
 */
#include "tools/loader/HostFrameClass.h"

#include <windows.h>

namespace lumeta {

bool RegisterHostFrameClass(const char* className) {
  WNDCLASSA frame = {};
  frame.lpfnWndProc = DefWindowProcA;
  frame.hInstance = GetModuleHandleA(nullptr);
  frame.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Windows takes a system colour here as its index plus one, so that index 0 differs from a null
  // brush.
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = className;
  return RegisterClassA(&frame) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace lumeta
