/*
 * Drives the effect through the calls a host makes and compares audio, parameter values and state
 * bytes. Instance holds one running effect and collects what its Process calls render, so a test
 * can feed the same signal in one block or in two and compare the results bit for bit. Changes
 * meant for the sound travel in queues passed to process, while setParamNormalized acts on the
 * side the host reads back. Further tests cover bus arrangements, tail and latency, and the size
 * of the editor's view.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "product/core/LumetaParameters.h"
#include "tests/host/vst3/MemoryStream.h"
#include "tests/support/FixedParameterChanges.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3Constants.h"
#include "vst3/bundle/LumetaVst3Effect.h"
#include "vst3/bundle/LumetaVst3Product.h"

namespace lumeta {
namespace vst3 {

// The single component as the processor and the controller at once: the
// sound hears only its queues, cut where each change falls; the
// controller's side shows what the host set; the state is all or nothing.

namespace {

using Indices = LumetaParameterIndices;

// Brings an effect up in the order initialize, setupProcessing, setActive, and takes it down in
// reverse. The setup allows blocks of up to 512 frames, so no single Process call may ask for
// more.
struct Instance {
  Instance() : effect(new LumetaVst3Effect(LumetaVst3Product())) {
    effect->initialize(nullptr);
    ProcessSetup setup{ProcessModes::kRealtime, SymbolicSampleSizes::kSample32, 512, 48000.0};
    EXPECT_EQ(effect->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->setActive(1), kResultOk);
  }
  ~Instance() {
    effect->setActive(0);
    effect->terminate();
    effect->release();
  }
  // A copy would shut down and release the same effect twice.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Renders frames of a fixed test signal from frame `from` on, with the
  // given input changes; appends the left and right output.
  void Process(int from, int frames, FixedParameterChanges* in, FixedParameterChanges* out = nullptr) {
    // The right output is called orr because "or" is an operator word in C++.
    std::vector<float> l(static_cast<std::size_t>(frames)), r(l.size()), ol(l.size()), orr(l.size());
    for (int i = 0; i < frames; ++i) {
      // Depends only on from + i, so a block starting at frame 100 gets the samples one long block
      // has there. Frame 1 gives 7919 % 2000 = 1919 and so 0.919 on the left.
      l[static_cast<std::size_t>(i)] = static_cast<float>(((from + i) * 7919 % 2000) / 1000.0 - 1.0);
      r[static_cast<std::size_t>(i)] = static_cast<float>(((from + i) * 104729 % 2000) / 1000.0 - 1.0);
    }
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    StereoProcessCall call(ins, outs, frames, in, out);
    // A failed ASSERT leaves only this function: nothing is appended and the calling test goes on,
    // with shorter buffers.
    ASSERT_EQ(effect->process(call.data), kResultOk);
    left.insert(left.end(), ol.begin(), ol.end());
    right.insert(right.end(), orr.begin(), orr.end());
  }

  std::string State() {
    MemoryStream stream;
    // The cast picks the component's getState, since the controller interface of VST3 has a method
    // of the same name.
    EXPECT_EQ(static_cast<IComponent*>(effect)->getState(&stream), kResultOk);
    return stream.Bytes();
  }

  LumetaVst3Effect* effect;
  std::vector<float> left;
  std::vector<float> right;
};

}  // namespace

TEST(Vst3Effect, AChangeInTheQueueLandsOnItsSample) {
  struct Case {
    int offset;
    double value;
  };
  // The second frame, one further in, and the last of 512, where the second call of the split run
  // is left with a single frame.
  const Case kCases[] = {{1, 0.2}, {100, 0.9}, {511, 0.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.offset);
    // One call cut at the offset against two calls that meet there.
    Instance cut;
    FixedParameterChanges changes;
    changes.Queue(Indices::kMix)->Add(c.offset, c.value);
    changes.Queue(Indices::kFreq)->Add(c.offset, c.value);
    cut.Process(0, 512, &changes);
    Instance split;
    split.Process(0, c.offset, nullptr);
    FixedParameterChanges atStart;
    // Offsets count from the start of their own block, so sample 100 of the long call is sample 0
    // of the second short one.
    atStart.Queue(Indices::kMix)->Add(0, c.value);
    atStart.Queue(Indices::kFreq)->Add(0, c.value);
    split.Process(c.offset, 512 - c.offset, &atStart);
    // The memcmp calls take their length from the first buffer, so unequal sizes must stop the
    // test here.
    ASSERT_EQ(cut.left.size(), split.left.size());
    EXPECT_EQ(std::memcmp(cut.left.data(), split.left.data(), cut.left.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(cut.right.data(), split.right.data(), cut.right.size() * sizeof(float)), 0);
  }
}

TEST(Vst3Effect, TheControllerSideShowsValuesButTheSoundWaitsForTheQueue) {
  Instance quiet;
  quiet.Process(0, 256, nullptr);
  Instance told;
  EXPECT_EQ(told.effect->setParamNormalized(Indices::kMix, 0.0), kResultOk);
  EXPECT_EQ(told.effect->getParamNormalized(Indices::kMix), 0.0);
  told.Process(0, 256, nullptr);
  // The new value came with no queue, so the output must equal the untouched instance's to the
  // last bit.
  EXPECT_EQ(std::memcmp(quiet.left.data(), told.left.data(), quiet.left.size() * sizeof(float)), 0);
  EXPECT_EQ(told.effect->setParamNormalized(99, 0.5), kInvalidArgument);
}

TEST(Vst3Effect, AProgramChangeInTheQueueReportsEveryValueItSet) {
  Instance instance;
  FixedParameterChanges in;
  FixedParameterChanges out;
  const ParamID program = instance.effect->ProgramParamId();
  // Program indices lie 1/9 apart on the normalized scale, so 5.0 / 9.0 selects index 5.
  in.Queue(program)->Add(10, 5.0 / 9.0);  // "Hexagon"
  instance.Process(0, 64, &in, &out);
  EXPECT_EQ(instance.effect->CurrentPresetIndex(), 5);
  for (int i = 0; i < Indices::kParameterCount; ++i) {
    SCOPED_TRACE(i);
    const FixedParamValueQueue* queue = out.Find(static_cast<ParamID>(i));
    ASSERT_NE(queue, nullptr);
    // Neither starting value can pass the checks below, so a getPoint that wrote nothing would
    // show.
    int32 offset = -1;
    ParamValue value = -1.0;
    // Find gives a pointer to const but getPoint is not a const method; the queue belongs to the
    // non-const out, so the cast is allowed.
    ASSERT_EQ(const_cast<FixedParamValueQueue*>(queue)->getPoint(0, offset, value), kResultOk);
    EXPECT_EQ(offset, 10);
    EXPECT_EQ(value, instance.effect->Param(i)->NormalizedValue());
    EXPECT_EQ(instance.effect->getParamNormalized(static_cast<ParamID>(i)), value);
  }
  EXPECT_EQ(instance.effect->getParamNormalized(program), 5.0 / 9.0);
}

TEST(Vst3Effect, ARefusedStateChangesNothingAndAGoodOneRestoresTheProgramInUse) {
  Instance saved;
  FixedParameterChanges in;
  in.Queue(saved.effect->ProgramParamId())->Add(0, 3.0 / 9.0);
  // Falls one sample after the program change and so overrides the mix that program 3 set. 0.125
  // is exact in binary, which lets the checks below ask for equality.
  in.Queue(Indices::kMix)->Add(1, 0.125);
  saved.Process(0, 32, &in);
  const std::string state = saved.State();

  Instance other;
  const std::string before = other.State();
  // Losing only the last 3 bytes leaves most of the state readable, so a setState that applied
  // values while still reading would be caught by the comparison that follows.
  std::string cut = state.substr(0, state.size() - 3);
  MemoryStream shortStream(cut);
  EXPECT_EQ(static_cast<IComponent*>(other.effect)->setState(&shortStream), kResultFalse);
  EXPECT_EQ(other.State(), before);

  // A host restores the program parameter, then the state.
  EXPECT_EQ(other.effect->setParamNormalized(other.effect->ProgramParamId(), 3.0 / 9.0), kResultOk);
  MemoryStream good(state);
  EXPECT_EQ(static_cast<IComponent*>(other.effect)->setState(&good), kResultOk);
  EXPECT_EQ(other.effect->CurrentPresetIndex(), 3);
  EXPECT_EQ(other.effect->Param(Indices::kMix)->NormalizedValue(), 0.125);
  // A fresh stream, because the one before has already been read.
  MemoryStream again(state);
  EXPECT_EQ(other.effect->setComponentState(&again), kResultOk);
  EXPECT_EQ(other.effect->getParamNormalized(Indices::kMix), 0.125);
  EXPECT_EQ(other.State(), state);
}

TEST(Vst3Effect, OnlyStereoOrMonoArrangementsAreTakenAndARefusalKeepsThePrevious) {
  Instance instance;
  SpeakerArrangement mono = SpeakerArrangements::kMono;
  SpeakerArrangement stereo = SpeakerArrangements::kStereo;
  SpeakerArrangement surround = 0x3F;
  EXPECT_EQ(instance.effect->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
  EXPECT_EQ(instance.effect->setBusArrangements(&surround, 1, &surround, 1), kResultFalse);
  // Mono on both sides was taken above; here the two sides differ, and the pair is refused as a
  // whole.
  EXPECT_EQ(instance.effect->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
  SpeakerArrangement now = 0;
  // After two refusals the accepted mono must still show, on the output as its arrangement and on
  // the input as one channel.
  EXPECT_EQ(instance.effect->getBusArrangement(BusDirections::kOutput, 0, now), kResultOk);
  EXPECT_EQ(now, SpeakerArrangements::kMono);
  BusInfo bus{};
  EXPECT_EQ(instance.effect->getBusInfo(MediaTypes::kAudio, BusDirections::kInput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 1);
}

TEST(Vst3Effect, TheTailCoversTheStrongestRingAtTheRateInUse) {
  Instance instance;
  // 26 seconds at the 48000 Hz that Instance sets up, or 1248000 samples.
  EXPECT_EQ(instance.effect->getTailSamples(), 26u * 48000u);
  EXPECT_EQ(instance.effect->getLatencySamples(), 0u);
}

TEST(Vst3Effect, TheHostsContentScaleSizesTheViewBeforeItOpens) {
  Instance instance;
  IPlugView* view = instance.effect->createView(kEditorViewType);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(instance.effect->createView(kEditorViewType), nullptr);  // one at a time
  void* scaling = nullptr;
  // The query adds a reference of its own, so scale and view are each released below.
  ASSERT_EQ(view->queryInterface(kIPlugViewContentScaleSupportIid.bytes, &scaling), kResultOk);
  auto* scale = static_cast<IPlugViewContentScaleSupport*>(scaling);
  struct Case {
    float factor;
    tresult answer;
    int width;
    int height;
  };
  // The cases run in order on one view. Its base size is 424 by 104, so 1.5 gives 636 by 156; 3.0
  // is accepted but gets the size of 2.0, and 0.0 is refused and keeps the size from the case
  // before.
  const Case kCases[] = {
      {2.0f, kResultTrue, 848, 208},  {1.5f, kResultTrue, 636, 156}, {3.0f, kResultTrue, 848, 208},
      {0.0f, kResultFalse, 848, 208}, {1.0f, kResultTrue, 424, 104},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(scale->setContentScaleFactor(c.factor), c.answer);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, c.width);
    EXPECT_EQ(size.bottom - size.top, c.height);
  }
  scale->release();
  view->release();
  IPlugView* again = instance.effect->createView(kEditorViewType);
  EXPECT_NE(again, nullptr);
  // EXPECT_NE does not stop the test, so a null view can still reach this line.
  if (again) again->release();
}

}  // namespace vst3
}  // namespace lumeta
