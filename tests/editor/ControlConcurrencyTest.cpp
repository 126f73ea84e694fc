// The host's thread pushes values and graying while the window's thread
// runs the periodic check and redraw, as a host automating a parameter
// with the editor open does. Run under ThreadSanitizer this shows the
// shared control state is race-free; everywhere it checks that the last
// value pushed is always drawn in the end.

#include "editor/IKnobStripControl.h"
#include "framework/IEffectBase.h"
#include "tests/editor/EditorFixture.h"

#include <atomic>
#include <thread>

namespace lumeta {

namespace {

class ControlConcurrencyTest : public EditorFixture {
 protected:
  ControlConcurrencyTest() : EditorFixture(64, 32) {}
};

TEST_F(ControlConcurrencyTest, HostPushesWhileTheWindowRedrawsAndTheLastValueIsDrawn) {
  AddBackground(0xFF000000u);
  pictures.Add(102, png_fixture::EncodeRowCoded(8, 8 * 64));
  IBitmapStrip strip = editor.LoadBitmapStrip(102, "knob.png", 64);
  int knobs[3];
  for (int i = 0; i < 3; ++i) {
    knobs[i] = editor.AddControl(new IKnobStripControl(&plugin, 8 + 16 * i, 8, i, strip, 4.0));
  }
  for (int i = 0; i < 3; ++i) editor.Control(knobs[i])->TakeValueFromPlugin(0.0);
  editor.PrepareSurfaces();

  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int round = 0; round < 4000; ++round) {
      LockHold hold(plugin.Lock());
      double value = (round % 64) / 63.0;
      for (int p = 0; p < 3; ++p) editor.PushParameterToControls(p, value, true);
      editor.SetParameterControlsGrayed(1, round % 2 == 0);
    }
    LockHold hold(plugin.Lock());
    for (int p = 0; p < 3; ++p) editor.PushParameterToControls(p, 40 / 63.0, true);
    editor.SetParameterControlsGrayed(1, false);
    done.store(true);
  });
  while (!done.load()) editor.DeliverTimerTick();
  host.join();
  while (editor.DeliverTimerTick()) {
  }

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(editor.Control(knobs[i])->Grayed());
    // Frame 41 of the strip starts at row 320; full weight shows it as is.
    EXPECT_EQ(png_fixture::CodedY(Pixel(8 + 16 * i, 8)), 320);
  }
}

}  // namespace

}  // namespace lumeta
