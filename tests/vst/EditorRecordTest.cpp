#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Opening, idling and closing do window-system work, which can take
// milliseconds; an audio callback must never wait for it. The hooks that
// tell the product about it still run under the lock, after the window
// opened and before it closes.
class EditorHookPlugin : public PassThroughPlugin {
 public:
  EditorHookPlugin() : PassThroughPlugin(nullptr) {}
  void EditorOpened() noexcept override { hooks.push_back({"opened", Lock().HeldByThisThread()}); }
  void EditorClosed() noexcept override { hooks.push_back({"closed", Lock().HeldByThisThread()}); }
  struct Hook {
    std::string what;
    bool locked;
  };
  std::vector<Hook> hooks;
};

TEST(EditorRecord, WindowRequestsRunOutsideThePluginLock) {
  int parent = 0;
  struct Case {
    VstInt32 opcode;
    VstIntPtr answer;
    int opens, idles, closes;
    const char* hook;  // the product hook the request ends in, if any
  };
  const Case kCases[] = {
      {effEditOpen, 1, 1, 0, 0, "opened"},
      {effEditIdle, 0, 1, 1, 0, nullptr},
      {effEditClose, 1, 1, 1, 1, "closed"},
  };
  EditorHookPlugin plugin;
  RecordingEditor* editor = new RecordingEditor;
  editor->window = &parent;
  editor->watchedLock = &plugin.Lock();
  plugin.AttachEditor(editor);
  AEffect* effect = plugin.EffectRecord();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.opcode);
    plugin.hooks.clear();
    EXPECT_EQ(effect->dispatcher(effect, c.opcode, 0, 0, &parent, 0.0f), c.answer);
    EXPECT_EQ(editor->opens, c.opens);
    EXPECT_EQ(editor->idles, c.idles);
    EXPECT_EQ(editor->closes, c.closes);
    EXPECT_EQ(editor->windowWorkUnderLock, 0);
    ASSERT_EQ(plugin.hooks.size(), c.hook ? 1u : 0u);
    if (c.hook) {
      EXPECT_EQ(plugin.hooks[0].what, c.hook);
      EXPECT_TRUE(plugin.hooks[0].locked);
    }
  }
  EXPECT_FALSE(plugin.Lock().HeldByThisThread());
}

TEST(EditorRecord, AFailedOpeningTellsTheProductNothing) {
  EditorHookPlugin plugin;
  RecordingEditor* editor = new RecordingEditor;  // answers no window
  plugin.AttachEditor(editor);
  AEffect* effect = plugin.EffectRecord();
  EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(editor->opens, 1);
  EXPECT_TRUE(plugin.hooks.empty());
}

}  // namespace

}  // namespace lumeta
