// Redraw cost of the product's panel: the whole 424 x 104 panel with its
// eighteen controls (what the first tick after opening does), one knob
// changed by the host, and the idle check every tick makes.

#include "editor/IEditor.h"
#include "sys/ModuleHandle.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"

#include <benchmark/benchmark.h>

namespace lumeta {

namespace {

// The product itself, with the panel it builds from the pictures linked in.
struct Panel {
  Panel() {
    SetModuleHandle(EmbeddedResourceModule());
    plugin = new Lumeta(nullptr);
    editor = static_cast<IEditor*>(plugin->Editor());
  }
  ~Panel() { delete plugin; }
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  bool Ready(benchmark::State& state) const {
    if (editor && editor->ControlCount() == 18) return true;
    state.SkipWithError("panel not built");
    return false;
  }
  // Draws what is dirty, so that a benchmark starts from a clean panel.
  void Settle() {
    IRectangle area;
    editor->CollectDirtyArea(area);
    editor->DrawArea(area);
  }

  Lumeta* plugin = nullptr;
  IEditor* editor = nullptr;
};

void FullPanelRedraw(benchmark::State& state) {
  Panel panel;
  if (!panel.Ready(state)) return;
  for (auto _ : state) {
    panel.editor->MarkAllDirty();
    IRectangle area;
    panel.editor->CollectDirtyArea(area);
    benchmark::DoNotOptimize(panel.editor->DrawArea(area));
  }
  state.SetItemsProcessed(state.iterations() * 424 * 104);
}
BENCHMARK(FullPanelRedraw);

// The Freq knob (control 12) takes a new value from the host, as
// automation does; each iteration is the pass that draws it.
void SingleKnobRedraw(benchmark::State& state) {
  Panel panel;
  if (!panel.Ready(state)) return;
  panel.Settle();
  double value = 0.0;
  for (auto _ : state) {
    value = value > 0.5 ? 0.1 : 0.9;
    panel.editor->PushValueToControl(12, value);
    IRectangle dirty;
    panel.editor->CollectDirtyArea(dirty);
    benchmark::DoNotOptimize(panel.editor->DrawArea(dirty));
    panel.editor->DrawArea(dirty);  // the second pass a host value asks for
  }
}
BENCHMARK(SingleKnobRedraw);

void IdleCheck(benchmark::State& state) {
  Panel panel;
  if (!panel.Ready(state)) return;
  panel.Settle();
  for (auto _ : state) {
    IRectangle none;
    benchmark::DoNotOptimize(panel.editor->CollectDirtyArea(none));
  }
}
BENCHMARK(IdleCheck);

}  // namespace

}  // namespace lumeta

using namespace lumeta;

BENCHMARK_MAIN();
