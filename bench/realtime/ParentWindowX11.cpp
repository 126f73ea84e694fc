#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>

#include "bench/realtime/ParentWindow.h"
#include "bench/realtime/Platform.h"

namespace lumeta {

namespace {
// An X error must not end the benchmark the way Xlib's default handler
// ends the process; the plug-in installs its own around its calls.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

struct ParentWindow::System {
  Display* display = nullptr;
  Window window = 0;
};

std::unique_ptr<ParentWindow> ParentWindow::Create(int width, int height, std::string& why) {
  XSetErrorHandler(&IgnoreError);
  auto system = std::make_unique<System>();
  system->display = XOpenDisplay(nullptr);
  if (!system->display) {
    const char* name = std::getenv("DISPLAY");
    why = std::string("no X display (DISPLAY=") + (name ? name : "") + ")";
    return nullptr;
  }
  Display* d = system->display;
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
  attributes.event_mask = StructureNotifyMask;
  system->window =
      XCreateWindow(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  if (!system->window) {
    XCloseDisplay(d);
    why = "XCreateWindow failed";
    return nullptr;
  }
  XStoreName(d, system->window, "lumeta-realtime-bench");
  XMapWindow(d, system->window);
  XSync(d, False);
  return std::unique_ptr<ParentWindow>(new ParentWindow(std::move(system)));
}

ParentWindow::ParentWindow(std::unique_ptr<System> system) : system_(std::move(system)) {}

ParentWindow::~ParentWindow() {
  XDestroyWindow(system_->display, system_->window);
  XCloseDisplay(system_->display);
}

void* ParentWindow::Handle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(system_->window)); }

VstIntPtr ParentWindow::OpenValue() const { return reinterpret_cast<VstIntPtr>(system_->display); }

void ParentWindow::Pump() {
  // Unread events would pile up in the connection's queue for the length
  // of the run.
  while (XPending(system_->display) > 0) {
    XEvent event;
    XNextEvent(system_->display, &event);
  }
}

void ParentWindow::PumpFor(int ms) {
  Pump();
  SleepMs(ms);
  Pump();
}

}  // namespace lumeta
