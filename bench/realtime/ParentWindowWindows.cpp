/*
 * Gives the bench a visible top-level frame whose client area is the requested size, for a plug-in
 * editor to open inside. Create registers the class, makes and shows the window and drains its
 * first messages. After that the owner must keep calling Pump or PumpFor, or the frame and any
 * child window on the same thread stop responding.
 */
#include <windows.h>

#include "bench/realtime/ParentWindow.h"
#include "bench/realtime/Platform.h"
#include "tools/loader/HostFrameClass.h"

namespace lumeta {

namespace {

const char kFrameClass[] = "LumetaRealtimeBenchFrame";

}  // namespace

struct ParentWindow::System {
  HWND window = nullptr;
};

std::unique_ptr<ParentWindow> ParentWindow::Create(int width, int height, std::string& why) {
  if (!RegisterHostFrameClass(kFrameClass)) {
    why = "the frame's window class could not be registered (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT outer = {0, 0, width, height};
  // Grows the client size by the caption and borders. left and top come back negative, so the
  // outer size is the difference of the edges.
  AdjustWindowRect(&outer, style, FALSE);
  auto system = std::make_unique<System>();
  system->window = CreateWindowExA(0, kFrameClass, "lumeta-realtime-bench", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  if (!system->window) {
    why = "CreateWindowEx failed (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  ShowWindow(system->window, SW_SHOWNOACTIVATE);
  UpdateWindow(system->window);
  std::unique_ptr<ParentWindow> parent(new ParentWindow(std::move(system)));
  parent->Pump();
  return parent;
}

ParentWindow::ParentWindow(std::unique_ptr<System> system) : system_(std::move(system)) {}

ParentWindow::~ParentWindow() {
  DestroyWindow(system_->window);
  Pump();
}

void* ParentWindow::Handle() const { return system_->window; }

VstIntPtr ParentWindow::OpenValue() const { return 0; }

void ParentWindow::Pump() {
  MSG message;
  // The null window filter takes messages for every window of this thread, the editor's children
  // included.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void ParentWindow::PumpFor(int ms) {
  const std::int64_t deadline = NowNs() + static_cast<std::int64_t>(ms) * 1000000;
  for (;;) {
    Pump();
    const std::int64_t left = deadline - NowNs();
    if (left <= 0) return;
    // Rounded up: 400000 ns left waits 1 ms, where truncating to 0 would spin until the deadline.
    // New input ends the wait early and the loop pumps it.
    const DWORD wait = static_cast<DWORD>((left + 999999) / 1000000);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}

}  // namespace lumeta
