// What the X11 editor window costs the host's GUI thread per effEditIdle:
// presenting the whole 424 x 104 panel (the first redraw after opening),
// one knob the host changed, and an idle call with nothing to do. Each
// includes the redraw pass, the XPutImage of the dirty area into the
// window's picture and the flush to the server. Needs an X display; the
// benchmark script runs it on a private Xvfb.

#include "editor/IEditor.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace lumeta {

namespace {

// The product with its editor open in a top-level window of the host's.
struct OpenPanel {
  OpenPanel() {
    SetModuleHandle(EmbeddedResourceModule());
    display = XOpenDisplay(nullptr);
    if (!display) return;
    frame = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 424, 104, 0, 0, 0);
    XMapWindow(display, frame);
    XSync(display, False);
    plugin = new Lumeta(nullptr);
    effect = plugin->EffectRecord();
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame));
    opened = effect->dispatcher(effect, effEditOpen, 0, 0, parent, 0.0f) == 1;
    editor = static_cast<IEditor*>(plugin->Editor());
    Idle();
  }
  ~OpenPanel() {
    if (effect) {
      effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
      effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (display) XCloseDisplay(display);
  }
  OpenPanel(const OpenPanel&) = delete;
  OpenPanel& operator=(const OpenPanel&) = delete;

  bool Ready(benchmark::State& state) const {
    if (opened && editor) return true;
    state.SkipWithError(display ? "the editor did not open" : "no X display");
    return false;
  }
  void Idle() { effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); }

  Display* display = nullptr;
  Window frame = 0;
  Lumeta* plugin = nullptr;
  AEffect* effect = nullptr;
  IEditor* editor = nullptr;
  bool opened = false;
};

void X11FullPanelPresent(benchmark::State& state) {
  OpenPanel panel;
  if (!panel.Ready(state)) return;
  for (auto _ : state) {
    panel.editor->MarkAllDirty();
    panel.Idle();
  }
  state.SetItemsProcessed(state.iterations() * 424 * 104);
}
BENCHMARK(X11FullPanelPresent);

// The Freq knob (control 12) takes a new value, as host automation gives
// it; each iteration is the idle call that presents it.
void X11SingleKnobPresent(benchmark::State& state) {
  OpenPanel panel;
  if (!panel.Ready(state)) return;
  double value = 0.0;
  for (auto _ : state) {
    value = value > 0.5 ? 0.1 : 0.9;
    panel.editor->PushValueToControl(12, value);
    panel.Idle();
  }
}
BENCHMARK(X11SingleKnobPresent);

void X11IdleWithNothingToDo(benchmark::State& state) {
  OpenPanel panel;
  if (!panel.Ready(state)) return;
  panel.Idle();
  for (auto _ : state) panel.Idle();
}
BENCHMARK(X11IdleWithNothingToDo);

}  // namespace

}  // namespace lumeta

using namespace lumeta;

BENCHMARK_MAIN();
