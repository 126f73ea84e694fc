/*
 * Plays the host's part against a plug-in that copies input to output, calling only the function
 * pointers in its record for audio, parameters and requests. The fixture builds one plug-in per
 * test and closes it through the same record, so a test just fills blocks, makes calls and
 * compares. Two things serve as evidence: the samples left in the host's blocks, and the frame
 * counts the plug-in logs in calls, which show how a host call was cut up. Block size and speaker
 * arrangement persist between calls, so several tests change them midway and check that the next
 * call follows.
 */
#include "tests/vst/HostRecorder.h"
#include "tests/vst/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumeta {

namespace {

// The fixture creates the plug-in with new and never deletes it; effClose in TearDown is the last
// use of the record, so neither pointer may be touched after it.
class AudioCallbacks : public testing::Test {
 protected:
  void SetUp() override {
    plugin = new PassThroughPlugin(&HostRecorder::Callback);
    effect = plugin->EffectRecord();
    // Set before a test makes its first call, so that requests made through the callback can be
    // traced to this test's recorder.
    effect->user = &host;
  }
  void TearDown() override { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }

  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }

  // A member, not a local of SetUp, because the record keeps its address until effClose; members
  // are destroyed only after TearDown has run.
  HostRecorder host;
  PassThroughPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
};

// Gives neighbouring frames different values, so a shifted, repeated or dropped piece breaks an
// equality check: Ramp(64, 0.1f) runs from 0.1 to about 0.163.
std::vector<float> Ramp(int n, float start) {
  std::vector<float> v(n);
  for (int i = 0; i < n; ++i) v[i] = start + 0.001f * static_cast<float>(i);
  return v;
}

// The blocks start at 0.5, which the replacing call must wipe out. The second call then adds to
// what the first one left, so the order matters: frame 0 on the left goes from 0.5 to 0.1 to 0.2.
TEST_F(AudioCallbacks, ReplacingOverwritesAndAccumulatingAdds) {
  std::vector<float> left = Ramp(64, 0.1f), right = Ramp(64, -0.2f);
  std::vector<float> outL(64, 0.5f), outR(64, 0.5f);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, in, out, 64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(outL[i], left[i]);
    EXPECT_EQ(outR[i], right[i]);
  }
  effect->process(effect, in, out, 64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(outL[i], left[i] + left[i]);
    EXPECT_EQ(outR[i], right[i] + right[i]);
  }
}

TEST_F(AudioCallbacks, DoubleReplacingUsesTheHostBlocks) {
  std::vector<double> left(32, 0.25), right(32, -0.5), outL(32), outR(32);
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  effect->processDoubleReplacing(effect, in, out, 32);
  EXPECT_EQ(outL, left);
  EXPECT_EQ(outR, right);
  // Equal samples alone would also pass if the data went through a copy; comparing addresses shows
  // that the plug-in worked directly in the host's memory.
  EXPECT_EQ(plugin->InputPointers()[0], left.data());
  EXPECT_EQ(plugin->OutputPointers()[1], outR.data());
}

TEST_F(AudioCallbacks, DisconnectedSecondInputReadsZerosAndTakesNoHostBlock) {
  VstSpeakerArrangement mono{};
  mono.numChannels = 1;
  VstSpeakerArrangement stereo{};
  stereo.numChannels = 2;
  // The input arrangement travels as an address in the integer argument and the output arrangement
  // in the pointer argument. One input against two outputs is what disconnects the second input.
  EXPECT_EQ(Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &stereo), 1);
  std::vector<float> only = Ramp(16, 0.3f);
  // Prefilled with 9 so that the zeros expected on the right must have been written by the call,
  // not merely left there.
  std::vector<float> outL(16, 9.0f), outR(16, 9.0f);
  float* in[] = {only.data(), nullptr};
  float* out[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, in, out, 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(outL[i], only[i]);
    EXPECT_EQ(outR[i], 0.0f);
  }
  // The double path too: channel 1 keeps reading its zeroed scratch.
  std::vector<double> d(16, 0.7), dl(16), dr(16, 3.0);
  double* din[] = {d.data(), nullptr};
  double* dout[] = {dl.data(), dr.data()};
  effect->processDoubleReplacing(effect, din, dout, 16);
  EXPECT_EQ(dl, d);
  EXPECT_EQ(dr, std::vector<double>(16, 0.0));
}

// The second input's scratch buffer held its last converted block while it
// was connected; once disconnected it must read zeros, not replay that.
TEST_F(AudioCallbacks, InputDisconnectedAfterUseReadsZeros) {
  std::vector<float> left = Ramp(16, 0.1f), right = Ramp(16, 0.4f);
  std::vector<float> outL(16), outR(16);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, in, out, 16);
  // Stops the test here unless the second input really carried sound; otherwise the zeros checked
  // below would prove nothing about leftovers.
  ASSERT_EQ(outR, right);
  VstSpeakerArrangement mono{};
  mono.numChannels = 1;
  VstSpeakerArrangement stereo{};
  stereo.numChannels = 2;
  Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&mono), &stereo);
  float* monoIn[] = {left.data(), nullptr};
  effect->processReplacing(effect, monoIn, out, 16);
  EXPECT_EQ(outR, std::vector<float>(16, 0.0f));
  std::vector<double> d(16, 0.7), dl(16), dr(16, 3.0);
  double* din[] = {d.data(), nullptr};
  double* dout[] = {dl.data(), dr.data()};
  effect->processDoubleReplacing(effect, din, dout, 16);
  EXPECT_EQ(dr, std::vector<double>(16, 0.0));
}

// The null blocks are harmless because no frame is touched, yet each call must still reach the
// plug-in once, which logs a length of 0.
TEST_F(AudioCallbacks, ZeroFramesCallsProcessingWithZero) {
  float* in[] = {nullptr, nullptr};
  float* out[] = {nullptr, nullptr};
  effect->processReplacing(effect, in, out, 0);
  double* din[] = {nullptr, nullptr};
  effect->processDoubleReplacing(effect, din, din, 0);
  EXPECT_EQ(plugin->calls, (std::vector<int>{0, 0}));
}

// With a block size of 100, 1037 frames arrive as ten pieces of 100 and one of 37. Comparing the
// whole ramps shows that the pieces join up in order, without gaps or overlaps.
TEST_F(AudioCallbacks, CallsLongerThanTheBlockAreSplitWithoutLoss) {
  Dispatch(effSetBlockSize, 0, 100);
  const int frames = 1000 + 37;
  std::vector<float> left = Ramp(frames, 0.0f), right = Ramp(frames, 0.5f);
  std::vector<float> outL(frames), outR(frames);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, in, out, frames);
  EXPECT_EQ(outL, left);
  EXPECT_EQ(outR, right);
  std::vector<int> expected(10, 100);
  expected.push_back(37);
  EXPECT_EQ(plugin->calls, expected);
}

// A 64-bit call works in the host's blocks in one piece, however long,
// only when the host gives every channel a block; a missing block sends
// the call through the scratch buffers, in block-sized pieces.
TEST_F(AudioCallbacks, LongDoubleCallsStayWholeOnlyWithEveryBlockGiven) {
  struct Case {
    const char* name;
    int missingInput;   // -1: none
    int missingOutput;  // -1: none
    bool whole;
  };
  const Case kCases[] = {
      {"every block given", -1, -1, true},
      {"second input missing", 1, -1, false},
      {"first output missing", -1, 0, false},
  };
  const int frames = 1000 + 37;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Dispatch(effSetBlockSize, 0, 100);
    // The plug-in is shared by all the cases, so the log must be emptied or the previous case's
    // pieces would be counted again.
    plugin->calls.clear();
    std::vector<double> left(frames), right(frames), outL(frames, 9.0), outR(frames, 9.0);
    for (int i = 0; i < frames; ++i) {
      left[i] = 0.001 * i;
      right[i] = -0.002 * i;
    }
    double* in[] = {left.data(), right.data()};
    double* out[] = {outL.data(), outR.data()};
    if (c.missingInput >= 0) in[c.missingInput] = nullptr;
    if (c.missingOutput >= 0) out[c.missingOutput] = nullptr;
    effect->processDoubleReplacing(effect, in, out, frames);
    // Braces make this a list with the single element 1037, the one whole call; parentheses would
    // make 1037 zeros instead.
    std::vector<int> expected{frames};
    if (!c.whole) {
      expected.assign(10, 100);
      expected.push_back(37);
    }
    EXPECT_EQ(plugin->calls, expected);
    // An output the host did not give keeps its 9.0 fill, since its vector was never passed on,
    // while a missing input comes out as silence. The other channel must be unaffected in both
    // cases.
    EXPECT_EQ(outL, c.missingOutput == 0 ? std::vector<double>(frames, 9.0) : left);
    EXPECT_EQ(outR, c.missingInput == 1 ? std::vector<double>(frames, 0.0) : right);
  }
}

// The binding remembers which channels are connected and where their
// buffers are; every later change of either must reach the next call.
TEST_F(AudioCallbacks, MappingFollowsEachChangeOfBlockSizeAndConnections) {
  VstSpeakerArrangement mono{};
  mono.numChannels = 1;
  VstSpeakerArrangement stereo{};
  stereo.numChannels = 2;
  struct Step {
    int blockSize;
    bool monoInput;
  };
  // The first five changes alter either the connection or the block size alone, so a stale mapping
  // can be pinned on one of them; the last alters both. Sizes go up and down, which covers growing
  // buffers as well as shrinking ones.
  const Step steps[] = {{16, false}, {16, true}, {3000, true}, {3000, false}, {8, false}, {8, true}, {2048, false}};
  for (const Step& step : steps) {
    Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(step.monoInput ? &mono : &stereo), &stereo);
    Dispatch(effSetBlockSize, 0, step.blockSize);
    // For a block size of 8 this gives 13 frames, handled as 8 and then 5, so the second piece
    // must start at the right offset too.
    const int frames = step.blockSize + 5;  // also split into pieces
    std::vector<float> left = Ramp(frames, 0.1f), right = Ramp(frames, -0.3f);
    std::vector<float> outL(frames, 9.0f), outR(frames, 9.0f);
    float* in[] = {left.data(), step.monoInput ? nullptr : right.data()};
    float* out[] = {outL.data(), outR.data()};
    effect->processReplacing(effect, in, out, frames);
    EXPECT_EQ(outL, left) << step.blockSize;
    EXPECT_EQ(outR, step.monoInput ? std::vector<float>(frames, 0.0f) : right) << step.blockSize;
    std::vector<double> dl(frames, 0.25), dr(frames, -0.75), doutL(frames, 9.0), doutR(frames, 9.0);
    double* din[] = {dl.data(), step.monoInput ? nullptr : dr.data()};
    double* dout[] = {doutL.data(), doutR.data()};
    effect->processDoubleReplacing(effect, din, dout, frames);
    EXPECT_EQ(doutL, dl) << step.blockSize;
    EXPECT_EQ(doutR, step.monoInput ? std::vector<double>(frames, 0.0) : dr) << step.blockSize;
  }
}

// Outputs filled with 7 must come back untouched from all three processing calls. Whether the
// plug-in is called at all is left open: the final loop only demands that a logged length be 0.
TEST_F(AudioCallbacks, NegativeFrameCountIsTakenAsZero) {
  std::vector<float> left(8, 0.5f), right(8, -0.5f), outL(8, 7.0f), outR(8, 7.0f);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, in, out, -5);
  effect->process(effect, in, out, -5);
  std::vector<double> dl(8, 0.5), dr(8, -0.5), doutL(8, 7.0), doutR(8, 7.0);
  double* din[] = {dl.data(), dr.data()};
  double* dout[] = {doutL.data(), doutR.data()};
  effect->processDoubleReplacing(effect, din, dout, -5);
  EXPECT_EQ(outL, std::vector<float>(8, 7.0f));
  EXPECT_EQ(outR, std::vector<float>(8, 7.0f));
  EXPECT_EQ(doutL, std::vector<double>(8, 7.0));
  EXPECT_EQ(doutR, std::vector<double>(8, 7.0));
  for (int frames : plugin->calls) EXPECT_EQ(frames, 0);
}

// Values set by the host must not be reported back to it as automation, hence the count of 0 at
// the end. 0.25 is exact in both float and double, which makes the equality checks sound.
TEST_F(AudioCallbacks, ParametersMoveNormalizedValuesWithoutAutomation) {
  effect->setParameter(effect, 0, 0.25f);
  EXPECT_EQ(plugin->Param(0)->Value(), 0.25);
  EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
  effect->setParameter(effect, 1, 0.5f);
  EXPECT_EQ(plugin->Param(1)->Value(), 2.0);  // 1.5 rounds up
  // A write to index 7 has to pass without harm, and reads at 2 and -1 answer 0.0f.
  effect->setParameter(effect, 7, 0.5f);
  EXPECT_EQ(effect->getParameter(effect, 2), 0.0f);
  EXPECT_EQ(effect->getParameter(effect, -1), 0.0f);
  EXPECT_EQ(host.Count(audioMasterAutomate), 0);
}

TEST_F(AudioCallbacks, NullRecordObjectIsIgnoredEverywhere) {
  // Works on a copy because TearDown still needs the real record, with its object intact, to close
  // the plug-in.
  AEffect detached = *effect;
  detached.object = nullptr;
  float* in[] = {nullptr, nullptr};
  detached.processReplacing(&detached, in, in, 16);
  detached.process(&detached, in, in, 16);
  detached.setParameter(&detached, 0, 1.0f);
  EXPECT_EQ(detached.getParameter(&detached, 0), 0.0f);
  // Even a plain version query answers 0 here, as there is no plug-in behind the record to ask.
  EXPECT_EQ(detached.dispatcher(&detached, effGetVstVersion, 0, 0, nullptr, 0), 0);
  EXPECT_TRUE(plugin->calls.empty());
}

}  // namespace

}  // namespace lumeta
