#pragma once

// The VST3 view attached in a window of the host's, as each window
// system's harness drives it, so that a view check whose logic is the
// same everywhere is written once against this.

#include <memory>

#include "tests/host/checks/PanelPicture.h"
#include "tests/host/vst3/PlugFrame.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

class Vst3ViewWindow {
 public:
  Vst3ViewWindow() = default;
  Vst3ViewWindow(const Vst3ViewWindow&) = delete;
  Vst3ViewWindow& operator=(const Vst3ViewWindow&) = delete;
  virtual ~Vst3ViewWindow() = default;

  // The view is attached and its window stands in the host's.
  virtual bool Ready() const = 0;
  virtual Vst3Instance& Instance() = 0;
  virtual PlugFrame& Frame() = 0;
  virtual vst3::IPlugView* View() = 0;

  // The host's UI thread for ms milliseconds: its run loop or its message
  // loop, whichever drives the view on this window system.
  virtual void Run(int ms) = 0;
  // What the view's window shows at the panel's 1x size, or its top-left
  // width x height pixels; false, with a failure, when it cannot be read.
  virtual bool Capture(Picture& picture) = 0;
  virtual bool CaptureSized(Picture& picture, int width, int height) = 0;
  // The view's window size as the window system has it.
  virtual bool ChildSize(int& width, int& height) = 0;

  // The left button, at the view window's coordinates.
  virtual void Press(int x, int y) = 0;
  virtual void Drag(int x, int y) = 0;
  virtual void Release(int x, int y) = 0;
};

// A new instance and its editor view, as each harness starts; false,
// with a failure, when either was not made.
bool CreateEditorView(Vst3Host& host, std::unique_ptr<Vst3Instance>& instance, vst3::IPlugView*& view);

// The window system's harness: a new instance's view attached in a window
// of the host's, with the frame a host of that system gives it, which
// refuses every new size or, with agreeToResize, gives its window the size
// the view asks for.
std::unique_ptr<Vst3ViewWindow> OpenVst3ViewWindow(Vst3Host& host, bool agreeToResize);

}  // namespace lumeta
