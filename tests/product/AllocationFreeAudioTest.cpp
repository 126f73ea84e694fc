#include "product/Lumeta.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FixedParameterChanges.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Factory.h"
#include "vst3/Vst3Records.h"
#include "vst3/bundle/LumetaVst3Product.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumeta {

namespace {

// A stereo pair of input channels at 0.3 and of output channels, in both
// sample sizes, longer than the announced block of 512.
struct StereoBuffers {
  std::vector<float> fin = std::vector<float>(2048, 0.3f), fout = std::vector<float>(2048);
  std::vector<double> din = std::vector<double>(2048, 0.3), dout = std::vector<double>(2048);
  float* fi[2] = {fin.data(), fin.data()};
  float* fo[2] = {fout.data(), fout.data()};
  double* di[2] = {din.data(), din.data()};
  double* dd[2] = {dout.data(), dout.data()};
};

TEST(AllocationFreeAudio, ProcessingAndParameterChangesAllocateNothing) {
  Lumeta* plugin = new Lumeta(nullptr);
  AEffect* effect = plugin->EffectRecord();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  StereoBuffers b;

  const long before = AllocationCount();
  for (int round = 0; round < 20; ++round) {
    effect->processReplacing(effect, b.fi, b.fo, 2048);  // longer than the block: split in pieces
    effect->process(effect, b.fi, b.fo, 512);
    effect->processDoubleReplacing(effect, b.di, b.dd, 2048);
    effect->setParameter(effect, round % 7, 0.05f * static_cast<float>(round));
    (void)effect->getParameter(effect, round % 7);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// The VST3 component once set up: every process call after that, with
// automation cut at several points per block, a program change, the values
// it reports back and the bar, blocks longer than announced and calls with
// no audio, runs on what setupProcessing made.
TEST(AllocationFreeAudio, Vst3ProcessWithSampleAccurateAutomationAllocatesNothing) {
  using namespace vst3;
  static Vst3Factory factory(LumetaVst3Product());
  constexpr ParamID kMix = 0, kStages = 1, kFreq = 2, kDepth = 6, kProgram = 7;
  for (int32 sampleSize : {SymbolicSampleSizes::kSample64, SymbolicSampleSizes::kSample32}) {
    SCOPED_TRACE(sampleSize == SymbolicSampleSizes::kSample64 ? "64-bit samples" : "32-bit samples");
    void* obj = nullptr;
    ASSERT_EQ(factory.createInstance(LumetaVst3Product().classId.bytes, kIComponentIid.bytes, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    void* face = nullptr;
    ASSERT_EQ(component->queryInterface(kIAudioProcessorIid.bytes, &face), kResultOk);
    auto* processor = static_cast<IAudioProcessor*>(face);
    ProcessSetup setup{ProcessModes::kRealtime, sampleSize, 512, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);

    StereoBuffers b;
    const bool wide = sampleSize == SymbolicSampleSizes::kSample64;
    FixedParameterChanges changes, reported;
    StereoProcessCall call(sampleSize, wide ? reinterpret_cast<void**>(b.di) : reinterpret_cast<void**>(b.fi),
                           wide ? reinterpret_cast<void**>(b.dd) : reinterpret_cast<void**>(b.fo), 0, &changes,
                           &reported);
    ProcessData& data = call.data;

    const int kFrames[] = {512, 32, 2048, 0, 511};  // 2048: longer than announced, split in pieces
    const long before = AllocationCount();
    for (int round = 0; round < 20; ++round) {
      for (int frames : kFrames) {
        changes.Clear();
        reported.Clear();
        const double r = 0.05 * round;
        FixedParamValueQueue* mix = changes.Queue(kMix);
        for (int p = 0; p < 6; ++p) mix->Add(p * frames / 6, 0.1 * p + r * 0.1);
        changes.Queue(kFreq)->Add(frames / 3, r);
        changes.Queue(kFreq)->Add(frames - 1, 1.0 - r);
        changes.Queue(kStages)->Add(frames / 2, round % 6 / 5.0);
        changes.Queue(kDepth)->Add(frames / 4, r);
        if (round % 4 == 0) changes.Queue(kProgram)->Add(frames / 2, (round / 4 % 10) / 9.0);
        data.numSamples = frames;
        EXPECT_EQ(processor->process(data), kResultOk);
      }
    }
    EXPECT_EQ(AllocationCount() - before, 0);
    // Values went back to the host (the bar at least), so that path ran too.
    EXPECT_GT(reported.Count(), 0);

    processor->setProcessing(0);
    component->setActive(0);
    component->terminate();
    processor->release();
    component->release();
  }
}

}  // namespace

}  // namespace lumeta
