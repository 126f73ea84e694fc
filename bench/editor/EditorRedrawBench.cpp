// Redraw cost of the product's panel: the whole 424 x 104 panel with its
// eighteen controls (what the first tick after opening does), one knob
// changed by the host, and the idle check every tick makes.

#include "editor/IEditor.h"
#include "framework/IEffectBase.h"
#include "product/LumetaPanel.h"
#include "resources/EmbeddedResources.h"

#include <benchmark/benchmark.h>

namespace {

// A plug-in with the product's parameters and a silent host side.
class BenchEffect : public IEffectBase {
 public:
  BenchEffect() : IEffectBase(7, "1-1 2-2", 1, EffectIdentity()) {
    for (int i = 0; i < 7; ++i) Param(i)->DefineContinuous("P", 0.5, 0.0, 1.0, 0.01);
  }
  void BeginParamEdit(int) noexcept override {}
  void AnnounceParamValue(int, double) noexcept override {}
  void EndParamEdit(int) noexcept override {}
  void AnnounceDisplayChange() noexcept override {}
  int HostSamplePosition() noexcept override { return 0; }
  double HostTempo() noexcept override { return 120.0; }
  void HostTimeSignature(int*, int*) noexcept override {}
  void HostTimeInfo(void*) noexcept override {}
  void ResizeEditorFrame(int, int) noexcept override {}
  bool SendMidiToHost(const MidiMessage&) noexcept override { return false; }
};

struct Panel {
  Panel() {
    editor = BuildLumetaPanel(&plugin, EmbeddedResourceModule(), indices);
    plugin.AttachEditor(editor);
  }
  BenchEffect plugin;
  PanelIndices indices{};
  IEditor* editor = nullptr;
};

void FullPanelRedraw(benchmark::State& state) {
  Panel panel;
  if (!panel.editor || panel.editor->ControlCount() != 18) {
    state.SkipWithError("panel not built");
    return;
  }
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
  if (!panel.editor) {
    state.SkipWithError("panel not built");
    return;
  }
  IRectangle area;
  panel.editor->CollectDirtyArea(area);
  panel.editor->DrawArea(area);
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
  if (!panel.editor) {
    state.SkipWithError("panel not built");
    return;
  }
  IRectangle area;
  panel.editor->CollectDirtyArea(area);
  panel.editor->DrawArea(area);
  for (auto _ : state) {
    IRectangle none;
    benchmark::DoNotOptimize(panel.editor->CollectDirtyArea(none));
  }
}
BENCHMARK(IdleCheck);

}  // namespace

BENCHMARK_MAIN();
