// The editor moving between scales: who decides the scale, the host's say
// while the window is open, what a scale change does to the controls and
// the pictures, and the drag that stays the same hand movement.

#include <string>

#include "editor/IKnobControl.h"
#include "tests/editor/EditorFixture.h"

namespace lumeta {

namespace {

// A knob that draws nothing.
class BareKnob : public IKnobControl {
 public:
  using IKnobControl::IKnobControl;
  void Paint(IEditor&) noexcept override {}
};

class ScaleChangeTest : public EditorFixture {
 protected:
  // With 64 by 32 panel pixels the window size is a whole number at every scale: 96 by 48 at 1.5
  // and 128 by 64 at 2.0.
  ScaleChangeTest() : EditorFixture(64, 32) {}

  // Counts only the size requests, since the plug-in records other host calls in the same list.
  int SizeRequests() const {
    int count = 0;
    for (const TestEffect::HostCall& c : plugin.calls) count += c.what == "size" ? 1 : 0;
    return count;
  }
  // Opening has to be allowed first and the surfaces prepared before the window is made. From then
  // on a scale change needs the host's consent. The fixture's own address serves as the parent
  // handle.
  void Open() {
    editor.AllowOpening(true);
    editor.PrepareSurfaces();
    ASSERT_NE(editor.OpenInParent(this), nullptr);
  }
  int AddProbe() { return editor.AddControl(new ProbeControl(&plugin, IRectangle{10, 4, 21, 15}, 0, &log, "probe")); }
};

TEST_F(ScaleChangeTest, OpenWindowAsksTheHostAndARefusalKeepsTheOldScale) {
  int probe = AddProbe();
  Open();
  // The plug-in refuses a new size until acceptsSize is set, so the request goes out but the
  // scale, the window size and the control areas must all stay.
  EXPECT_FALSE(editor.SetHostScaleFactor(2.0));
  ASSERT_EQ(plugin.calls.size(), 1u);
  EXPECT_EQ(plugin.calls[0].what, "size");
  // The recorded size request carries the width in index and the height in value: 64 by 32
  // doubled.
  EXPECT_EQ(plugin.calls[0].index, 128);
  EXPECT_EQ(plugin.calls[0].value, 64.0);
  EXPECT_EQ(editor.ScaleFactor(), 1.0);
  EXPECT_EQ(editor.EditorWidth(), 64);
  EXPECT_EQ(editor.Control(probe)->DrawArea(), (IRectangle{10, 4, 21, 15}));

  plugin.acceptsSize = true;
  EXPECT_TRUE(editor.SetHostScaleFactor(2.0));
  EXPECT_EQ(editor.ScaleFactor(), 2.0);
  EXPECT_EQ(editor.EditorWidth(), 128);
  EXPECT_EQ(editor.EditorHeight(), 64);
  EXPECT_EQ(editor.Control(probe)->DrawArea(), (IRectangle{20, 8, 42, 30}));
  EXPECT_EQ(editor.Control(probe)->HitArea(), (IRectangle{20, 8, 42, 30}));
  ASSERT_NE(editor.Surface(), nullptr);
  EXPECT_EQ(editor.Surface()->Width(), 128);
  // The same scale again asks nothing.
  EXPECT_TRUE(editor.SetHostScaleFactor(2.2));
  EXPECT_EQ(SizeRequests(), 2);
}

TEST_F(ScaleChangeTest, ClosedEditorTakesTheHostsFactorWithoutAsking) {
  int probe = AddProbe();
  EXPECT_TRUE(editor.SetHostScaleFactor(1.5));
  EXPECT_EQ(SizeRequests(), 0);
  EXPECT_EQ(editor.EditorWidth(), 96);
  EXPECT_EQ(editor.EditorHeight(), 48);
  // The area grows outward from the laid-out {10, 4, 21, 15}: left 15 and top 6 come out whole,
  // right 31.5 becomes 32 and bottom 22.5 becomes 23.
  EXPECT_EQ(editor.Control(probe)->DrawArea(), (IRectangle{15, 6, 32, 23}));
  // A factor that is no size is refused, and the last good scale stays.
  EXPECT_FALSE(editor.SetHostScaleFactor(0.0));
  EXPECT_EQ(editor.ScaleFactor(), 1.5);
}

TEST_F(ScaleChangeTest, HostsFactorOutranksTheScreensAndTheScreenAsksTheHost) {
  Open();
  plugin.acceptsSize = true;
  // No factor from the host is known yet, so the screen's scale is used, but the open window still
  // has to ask the host for the size.
  EXPECT_TRUE(editor.DeliverScreenScale(2.0));
  EXPECT_EQ(editor.ScaleFactor(), 2.0);
  EXPECT_TRUE(editor.SetHostScaleFactor(1.0));
  EXPECT_EQ(editor.ScaleFactor(), 1.0);
  // Once the host has given a factor, the screen's scale is accepted without effect. It causes no
  // third size request.
  EXPECT_TRUE(editor.DeliverScreenScale(1.5));
  EXPECT_EQ(editor.ScaleFactor(), 1.0);
  EXPECT_EQ(SizeRequests(), 2);
}

TEST_F(ScaleChangeTest, ScalesPicturesAreDecodedOnlyWhenTheEditorFirstDrawsAtThatScale) {
  const int ids[3] = {101, 201, 301};
  const char* const files[3] = {"bg.png", "1.5x/bg.png", "2x/bg.png"};
  const std::uint32_t colours[3] = {0xFF102030, 0xFF405060, 0xFF708090};
  for (int s = 0; s < 3; ++s) {
    // (s + 2) / 2 is the scale itself: 1.0, 1.5 and 2.0 for s = 0, 1, 2. Multiplying first keeps
    // the integer division exact, as in 64 * 3 / 2 = 96.
    int w = 64 * (s + 2) / 2, h = 32 * (s + 2) / 2;
    pictures.Add(
        ids[s], png_fixture::EncodeArgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colours[s])));
  }
  editor.SetScaledBackground(ids, files);
  editor.PrepareSurfaces();
  // Preparing the surfaces decodes nothing: each scale still has its one picture waiting.
  EXPECT_EQ(cache.PendingCount(0), 1);
  EXPECT_EQ(cache.PendingCount(1), 1);
  EXPECT_EQ(cache.PendingCount(2), 1);

  editor.DrawArea(IRectangle{0, 0, 64, 32});
  EXPECT_EQ(cache.PendingCount(0), 0);
  EXPECT_EQ(cache.PendingCount(1), 1);
  EXPECT_EQ(cache.PendingCount(2), 1);
  EXPECT_EQ(Pixel(63, 31), colours[0]);

  // The window was never opened, so the change needs no answer from the host.
  ASSERT_TRUE(editor.SetHostScaleFactor(2.0));
  editor.DrawArea(IRectangle{0, 0, 128, 64});
  // The editor passed over scale 1.5, so that picture stays undecoded.
  EXPECT_EQ(cache.PendingCount(1), 1);
  EXPECT_EQ(cache.PendingCount(2), 0);
  EXPECT_EQ(Pixel(127, 63), colours[2]);
  EXPECT_EQ(Pixel(0, 0), colours[2]);
}

TEST_F(ScaleChangeTest, TheSameHandMovementTurnsAKnobAsFarAtEveryScale) {
  int knob = editor.AddControl(new BareKnob(&plugin, IRectangle{10, 4, 21, 24}, 0, IBlendMode{}, 4.0));
  IMouseState left;
  left.left = 1;
  struct Case {
    double factor;
    int move;  // device pixels for six panel pixels of hand movement
  };
  const Case kCases[] = {{1.0, 6}, {1.5, 9}, {2.0, 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    ASSERT_TRUE(editor.SetHostScaleFactor(c.factor));
    // Puts the knob back in the middle, so the turns do not add up over the cases and stay clear
    // of the end of the range.
    editor.PushValueToControl(knob, 0.5);
    const IRectangle& area = editor.Control(knob)->DrawArea();
    // The press must hit the scaled area, so its centre is worked out anew for each scale.
    int x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
    double before = editor.Control(knob)->Value();
    editor.PointerDown(x, y, left);
    editor.PointerDrag(x, y - c.move, left);
    // The movement and the knob's height grow together: 9 pixels over a height of 30 at scale 1.5
    // turn it as far as 6 over 20, by 0.075 with the gearing of 4.
    editor.PointerUp(x, y - c.move, IMouseState{});
    // Six of the twenty laid-out pixels, over a travel of four heights.
    EXPECT_DOUBLE_EQ(editor.Control(knob)->Value() - before, 6.0 / 20.0 / 4.0);
  }
}

}  // namespace

}  // namespace lumeta
