/*
 * Checks the effect base class between its parameters, the host and the editor. A value from the
 * editor is stored, announced to the host and reported as a change, while attaching or syncing
 * sends values the other way, to a recording editor. The test effect keeps lists of its host calls
 * and changed parameters, which the tests compare. The last test covers the lock, where a second
 * thread has to wait.
 */
#include "tests/framework/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#ifndef _WIN32
#include <thread>
#endif

namespace lumeta {

namespace {

class EffectBase : public testing::Test {
 protected:
  void SetUp() override {
    effect.Param(0)->DefineContinuous("A", 0.5, 0.0, 1.0, 0.01);
    effect.Param(1)->DefineInteger("B", 3, 0, 5);
    effect.Param(2)->DefineContinuous("C", 0.0, -1.0, 1.0, 0.1);
  }
  TestEffect effect;
};

TEST_F(EffectBase, ConstructionStoresIdentityAndDefaults) {
  EXPECT_STREQ(effect.EffectName(), "Test");
  EXPECT_STREQ(effect.MakerName(), "Maker");
  EXPECT_EQ(effect.StoredHostKind(), HostNotAsked);
  EXPECT_EQ(effect.SampleRate(), 44100.0);
  EXPECT_EQ(effect.BlockFrames(), 0);
  EXPECT_EQ(effect.CurrentPresetIndex(), 0);
  EXPECT_EQ(effect.PresetCount(), 4);
  EXPECT_STREQ(effect.PresetName(0), "empty");
  EXPECT_FALSE(effect.Input(0)->connected);
}

TEST_F(EffectBase, EditorValueIsStoredRoundedButAnnouncedAsPassed) {
  // 0.47 of the range 0 to 5 is 2.35, stored as 2. The host hears 0.47 and not 0.4, the normalized
  // form of the stored value.
  effect.SetParamFromEditor(1, 0.47);
  EXPECT_EQ(effect.Param(1)->Value(), 2.0);
  ASSERT_EQ(effect.calls.size(), 1u);
  EXPECT_EQ(effect.calls[0].what, "automate");
  EXPECT_EQ(effect.calls[0].index, 1);
  EXPECT_EQ(effect.calls[0].value, 0.47);
  EXPECT_EQ(effect.changed, std::vector<int>{1});
}

TEST_F(EffectBase, EditorValueForAnUnknownParameterDoesNothing) {
  // The three parameters have the indices 0 to 2, so 3 is the first one past the end.
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    effect.SetParamFromEditor(index, 0.3);
  }
  EXPECT_TRUE(effect.calls.empty());
  EXPECT_TRUE(effect.changed.empty());
}

TEST_F(EffectBase, AttachedEditorGetsNormalizedValuesThenASurface) {
  RecordingEditor* editor = new RecordingEditor();
  effect.AttachEditor(editor);
  ASSERT_EQ(editor->pushes.size(), 3u);
  // The pushed values are positions in the range: B gives 3 / 5 = 0.6, and C gives 0.5 because 0
  // is the middle of -1 to 1.
  EXPECT_EQ(editor->pushes[0].value, 0.5);
  EXPECT_DOUBLE_EQ(editor->pushes[1].value, 0.6);
  EXPECT_DOUBLE_EQ(editor->pushes[2].value, 0.5);
  for (const auto& push : editor->pushes) EXPECT_TRUE(push.normalized);
  EXPECT_EQ(editor->surfacesPrepared, 1);
  EXPECT_EQ(effect.Editor(), editor);
  // Attaching null is ignored and does not detach the current editor.
  effect.AttachEditor(nullptr);
  EXPECT_EQ(effect.Editor(), editor);
}

TEST_F(EffectBase, SyncPushesRealValues) {
  RecordingEditor* editor = new RecordingEditor();
  effect.AttachEditor(editor);
  // Attaching has already pushed the normalized values; they are dropped so that only the sync's
  // pushes are counted.
  editor->pushes.clear();
  effect.SyncEditorToParams();
  ASSERT_EQ(editor->pushes.size(), 3u);
  // The sync sends B as 3.0 with normalized unset, so the editor has to convert it itself.
  EXPECT_EQ(editor->pushes[1].value, 3.0);
  EXPECT_FALSE(editor->pushes[1].normalized);
}

TEST_F(EffectBase, NotifyAllReportsEveryParameterInOrder) {
  effect.NotifyAllParamsChanged();
  EXPECT_EQ(effect.changed, (std::vector<int>{0, 1, 2}));
}

#ifndef _WIN32  // the mingw runtime used for Windows builds has no std::thread
TEST_F(EffectBase, LockIsReentrantAndExcludesOtherThreads) {
  effect.Lock().Enter();
  // Entered twice by the same thread, so it takes two calls of Leave before another thread can get
  // in.
  effect.Lock().Enter();
  std::atomic<bool> entered{false};
  std::thread other([&] {
    effect.Lock().Enter();
    entered = true;
    effect.Lock().Leave();
  });
  effect.Lock().Leave();
  // Gives the other thread a chance to run. The check below holds even if it has not started yet,
  // because this thread still has one Enter open.
  std::this_thread::yield();
  EXPECT_FALSE(entered);
  effect.Lock().Leave();
  // Waits for the other thread to finish, so that entered has its final value when it is read.
  other.join();
  EXPECT_TRUE(entered);
}
#endif

}  // namespace

}  // namespace lumeta
