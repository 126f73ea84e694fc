#include <gtest/gtest.h>

#include "tests/framework/TestEffect.h"
#include "tests/vst/PassThroughPlugin.h"

namespace lumeta {

namespace {

// The record claims an editor only when the attached one can open a window;
// a host that trusts the flag would otherwise offer an empty panel.
TEST(EditorRecord, EditorFlagFollowsWhetherTheEditorHasAWindow) {
  struct Case {
    bool hasWindow;
    VstInt32 flags;
  };
  const Case kCases[] = {{true, 0x1019}, {false, 0x1018}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hasWindow);
    PassThroughPlugin plugin(nullptr);
    RecordingEditor* editor = new RecordingEditor;
    editor->hasWindow = c.hasWindow;
    plugin.AttachEditor(editor);
    EXPECT_EQ(plugin.EffectRecord()->flags, c.flags);
    EXPECT_EQ(plugin.EditorRect().right, 424);
    EXPECT_EQ(plugin.EditorRect().bottom, 104);
  }
}

TEST(EditorRecord, EditIdleReachesTheEditorAndAnswersZero) {
  PassThroughPlugin plugin(nullptr);
  AEffect* effect = plugin.EffectRecord();
  EXPECT_EQ(effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f), 0);
  RecordingEditor* editor = new RecordingEditor;
  plugin.AttachEditor(editor);
  EXPECT_EQ(effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(editor->idles, 2);
}

}  // namespace

}  // namespace lumeta
