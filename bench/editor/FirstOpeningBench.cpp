// The first opening of the panel in a process at each scale: the scale's
// pictures decoded and the whole panel drawn once, which is what the first
// paint after effEditOpen does. Each iteration gives the panel a picture
// cache of its own, so every one pays the first opening; the window's own
// work (creating it, the transfer to the screen) is the same at every
// scale but for the pixel count, and is measured in X11PresentBench.
//
// The target: FirstOpening/2 at most four times FirstOpening/1 (2x has
// four times the pixels).

#include "editor/IEditor.h"
#include "editor/IPlatformEditor.h"
#include "editor/PictureCache.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"

#include <benchmark/benchmark.h>

namespace lumeta {

namespace {

PictureCache* gCache = nullptr;

IPlatformEditor* EditorWithOwnCache(IEffectBase* plugin, int width, int height, int frameRate,
                                    void* moduleHandle) noexcept {
  IPlatformEditor* editor = CreatePlatformEditor(plugin, width, height, frameRate, moduleHandle);
  if (editor && gCache) editor->UsePictureCache(*gCache);
  return editor;
}

// range(0): the scale's factor in halves (2, 3, 4).
void FirstOpening(benchmark::State& state) {
  SetModuleHandle(EmbeddedResourceModule());
  const double factor = static_cast<double>(state.range(0)) / 2.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* cache = new PictureCache;
    gCache = cache;
    auto* plugin = new Lumeta(nullptr, &EditorWithOwnCache);
    auto* editor = static_cast<IEditor*>(plugin->Editor());
    if (!editor || !editor->SetHostScaleFactor(factor)) {
      state.SkipWithError("panel not built");
      delete plugin;
      delete cache;
      break;
    }
    editor->PrepareSurfaces();
    state.ResumeTiming();
    editor->MarkAllDirty();
    IRectangle area;
    editor->CollectDirtyArea(area);
    benchmark::DoNotOptimize(editor->DrawArea(area));
    state.PauseTiming();
    delete plugin;
    gCache = nullptr;
    delete cache;
    state.ResumeTiming();
  }
}
BENCHMARK(FirstOpening)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lumeta

BENCHMARK_MAIN();
