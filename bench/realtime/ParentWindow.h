#pragma once

// The host's own top-level window that the editor opens in. It is made,
// used and destroyed by one thread, the UI thread: Windows delivers a
// window's messages to the thread that made it, and the X11 one keeps its
// display connection to itself.

#include <memory>
#include <string>

#include "vst/VstAbi.h"

namespace lumeta {

class ParentWindow {
 public:
  // Null, with the reason in why, where no window can be made: no display,
  // or a build without a window system.
  static std::unique_ptr<ParentWindow> Create(int width, int height, std::string& why);
  ~ParentWindow();
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  // effEditOpen's ptr (the window) and value (the display connection,
  // which Linux hosts pass; 0 on Windows).
  void* Handle() const;
  VstIntPtr OpenValue() const;

  // Handles what the window system has queued for this thread's windows,
  // as a host's event loop does between its requests.
  void Pump();
  // Keeps handling it for ms milliseconds.
  void PumpFor(int ms);

  struct System;

 private:
  explicit ParentWindow(std::unique_ptr<System> system);
  std::unique_ptr<System> system_;
};

}  // namespace lumeta
