/*
 * Drives an editor by calling its Deliver methods directly and checks what reaches the controls,
 * the plug-in and the surface. The fixture builds a small panel from a picture table held in
 * memory, with a one-colour background and a single knob on it. Results come back through the
 * knob's wheel and key logs, the plug-in's list of calls and the editor's return values. Opening
 * has to be allowed before OpenInParent gives a window; input can be delivered without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorWindowFactory.h"
#include "editor/IBitmapControl.h"
#include "editor/IKnobControl.h"
#include "editor/PictureCache.h"
#include "kit/KitSysBitmap.h"
#include "platform/headless/IEditorHeadless.h"
#include "sys/ThreadRules.h"
#include "tests/framework/TestEffect.h"
#include "tests/kit/PngFixture.h"

namespace lumeta {

namespace {

// A knob that draws nothing and logs what reaches it.
class LoggingKnob : public IKnobControl {
 public:
  LoggingKnob(IEffectBase* plugin, const IRectangle& area, std::vector<int>* wheel, std::vector<int>* keys)
      : IKnobControl(plugin, area, 0, IBlendMode{}, 4.0), wheel_(wheel), keys_(keys) {}
  void Paint(IEditor&) noexcept override {}
  void HandleWheel(int, int, const IMouseState&, int steps) noexcept override { wheel_->push_back(steps); }
  bool HandleKey(int, int, int key) noexcept override {
    // Logged but not taken, so DeliverKey still returns false; the log alone shows that the key
    // got here.
    keys_->push_back(key);
    return false;
  }

 private:
  std::vector<int>* wheel_;
  std::vector<int>* keys_;
};

class EditorHeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugin.Param(0)->DefineContinuous("A", 0.5, 0.0, 1.0, 0.01);
    picture = png_fixture::EncodeArgb(40, 20, std::vector<std::uint32_t>(800, 0xFF336699u));
    // The entry points into picture's buffer, so picture must not change after this; 101 is the id
    // that SetBackground asks for.
    entries[0] = {"PNG", 101, picture.data(), picture.size()};
    editor.SetInstanceHandle(&table);
    editor.UsePictureCache(cache);
    editor.SetBackground(101, "bg.png");
    knob = editor.AddControl(new LoggingKnob(&plugin, IRectangle{10, 5, 20, 15}, &wheel, &keys));
    editor.PrepareSurfaces();
  }

  // Declaration order matters: members are destroyed in reverse, so the editor goes before the
  // cache, table, picture and plug-in it was given.
  TestEffect plugin{1};
  std::vector<unsigned char> picture;
  EmbeddedResource entries[1] = {};
  EmbeddedResourceTable table = {entries, 1};
  PictureCache cache;
  IEditorHeadless editor{&plugin, 40, 20, 25, &FindEmbeddedResource};
  std::vector<int> wheel;
  std::vector<int> keys;
  int knob = -1;
};

TEST_F(EditorHeadlessTest, OpensOnlyWhenATestAllowsIt) {
  int parent = 0;
  EXPECT_EQ(editor.OpenInParent(&parent), nullptr);
  EXPECT_EQ(editor.WindowHandle(), nullptr);
  editor.AllowOpening(true);
  void* window = editor.OpenInParent(&parent);
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(editor.WindowHandle(), window);
  EXPECT_EQ(editor.ParentWindow(), &parent);
  editor.CloseEditorWindow();
  EXPECT_EQ(editor.WindowHandle(), nullptr);
  EXPECT_FALSE(editor.IsOpen());
}

#if defined(LUMETA_THREAD_CHECKS)
// Global because the handler is a plain function pointer and cannot carry a test's state.
std::vector<std::string> gBrokenAt;
void RecordBroken(const char* rule, const char* where) noexcept {
  if (std::string(rule) == "no lock") gBrokenAt.push_back(where);
}

// An audio callback may be waiting for the plug-in's lock, so the window
// layers check, in test builds, that it is free whenever they call the
// window system; the substitute checks the same where it stands in.
TEST_F(EditorHeadlessTest, WindowWorkUnderThePluginLockIsReported) {
  const ThreadRuleHandler previous = SetThreadRuleHandler(&RecordBroken);
  editor.AllowOpening(true);
  int parent = 0;
  struct Case {
    bool locked;
    std::vector<std::string> reported;
  };
  const Case kCases[] = {
      {false, {}},
      {true, {"IEditorHeadless::OpenInParent", "IEditorHeadless::PresentArea", "IEditorHeadless::CloseEditorWindow"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locked);
    gBrokenAt.clear();
    if (c.locked) plugin.Lock().Enter();
    editor.OpenInParent(&parent);
    // Presents only because opening left the panel dirty; without that the locked case would lack
    // its PresentArea entry.
    editor.DeliverTimerTick();
    editor.CloseEditorWindow();
    if (c.locked) plugin.Lock().Leave();
    EXPECT_EQ(gBrokenAt, c.reported);
  }
  // The handler is process-wide state, so the previous one is put back for later tests.
  SetThreadRuleHandler(previous);
}
#endif

// The substitute as a build's window library: it never gives a host a
// window, says so, and loads pictures from the module it was handed.
TEST(HeadlessWindowLibrary, FactoryGivesAnEditorWithoutWindow) {
  TestEffect plugin{1};
  int module = 0;
  IPlatformEditor* editor = CreatePlatformEditor(&plugin, 424, 104, 25, &module);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->HasWindow());
  EXPECT_EQ(editor->InstanceHandle(), &module);
  EXPECT_EQ(editor->Width(), 424);
  EXPECT_EQ(editor->FrameRate(), 25);
  int parent = 0;
  EXPECT_EQ(editor->OpenInParent(&parent), nullptr);
  delete editor;
}

TEST_F(EditorHeadlessTest, FirstTickAfterOpeningRepaintsTheWholePanel) {
  editor.AllowOpening(true);
  // Uses up the initial dirt, so that the repaint after opening can only come from the opening
  // itself.
  editor.DeliverTimerTick();
  EXPECT_FALSE(editor.DeliverTimerTick());  // everything is clean now
  editor.OpenInParent(nullptr);
  EXPECT_TRUE(editor.DeliverTimerTick());
  EXPECT_EQ(editor.LastPresentedArea(), (IRectangle{0, 0, 40, 20}));
  // The last pixel of the 40x20 panel, in the background's colour.
  EXPECT_EQ(editor.Surface()->Row(19)[39], 0xFF336699u);
  EXPECT_FALSE(editor.DeliverTimerTick());
}

TEST_F(EditorHeadlessTest, MovesBecomeDragsOnlyWithAButtonAndTheCapture) {
  IMouseState left;
  left.left = 1;
  IMouseState none;
  editor.DeliverMove(12, 8, left);  // no capture yet
  EXPECT_EQ(plugin.calls.size(), 0u);
  editor.DeliverPress(12, 10, left);
  editor.DeliverMove(12, 8, none);  // no button
  EXPECT_EQ(editor.Control(knob)->Value(), 0.0);
  // Two pixels above the press at y = 10, now with button and capture, so the value rises from 0.
  editor.DeliverMove(12, 8, left);
  EXPECT_GT(editor.Control(knob)->Value(), 0.0);
  editor.DeliverRelease(50, 50, none);  // outside, still to the captured knob
  EXPECT_FALSE(editor.HasCapture());
  ASSERT_FALSE(plugin.calls.empty());
  EXPECT_EQ(plugin.calls.front().what, "begin");
  EXPECT_EQ(plugin.calls.back().what, "end");
}

TEST_F(EditorHeadlessTest, WheelDeltasBecomeWholeNotchesTowardZero) {
  // Division by 120 drops the fraction: 359 gives 2, and -119 gives 0 where rounding down would
  // give -1. Remainders are not carried over: 60 left from the second delta would turn -240 into
  // -180, hence -1 instead of -2.
  const int kDeltas[][2] = {{120, 1}, {60, 0}, {-240, -2}, {-119, 0}, {359, 2}};
  for (const auto& d : kDeltas) editor.DeliverWheel(12, 10, IMouseState{}, d[0]);
  // Deltas worth zero notches still reach the knob, so five deliveries make five entries.
  ASSERT_EQ(wheel.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wheel[static_cast<std::size_t>(i)], kDeltas[i][1]) << kDeltas[i][0];
}

TEST_F(EditorHeadlessTest, KeysWithANumberAreOfferedAndPassedOnWhenNotTaken) {
  EXPECT_FALSE(editor.DeliverKey(12, 10, 'A'));
  EXPECT_FALSE(editor.DeliverKey(12, 10, 0x0D));  // Enter has no number
  EXPECT_FALSE(editor.DeliverKey(1, 1, 'B'));     // over the background only
  // Only 'A' got through, and the knob sees it as the editor's own key number, 15, not as the
  // character code 65.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], 15);
}

}  // namespace

}  // namespace lumeta
