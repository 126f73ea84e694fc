// Nothing allocates: construction, Reset, every setter and ProcessFrame run
// with a counting global operator new in place.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/PhaserEngine.h"
#include "tests/dsp/DspTestUtil.h"
#include "tests/support/AllocationCounter.h"

namespace lumeta {

namespace {

// Proves that the counter works; without this, a count of zero in the next test would mean
// nothing.
TEST(PhaserAllocation, CountingOperatorNewSeesAnAllocation) {
  const long before = AllocationCount();
  int* p = new int(3);
  EXPECT_EQ(AllocationCount() - before, 1);
  delete p;
}

TEST(PhaserAllocation, EngineNeverAllocates) {
  // Static, aligned storage and placement new keep the engine itself off the heap, so any
  // allocation counted comes from its code.
  alignas(PhaserEngine) static unsigned char storage[sizeof(PhaserEngine)];
  TestNoise noise(3);
  const long before = AllocationCount();
  PhaserEngine* e = ::new (static_cast<void*>(storage)) PhaserEngine();
  for (int round = 0; round < 20; ++round) {
    e->Reset(round % 2 ? 48000.0 : 0.0);
    e->SetFrequency(noise.Unit());
    e->SetSpread(noise.Unit());
    e->SetFeedback(noise.Uniform());
    e->SetRate(noise.Unit());
    e->SetDepth(noise.Unit());
    e->SetMixGains(noise.Unit(), noise.Unit());
    // The index runs from -1 to 6, one step beyond either end of the range 0 to 5.
    e->SetStageIndex(round % 8 - 1);
    e->RestartSweep();
    for (int i = 0; i < 5000; ++i) {
      const StereoFrame f = e->ProcessFrame(i % 7 ? noise.Uniform() : 0.0, noise.Uniform());
      (void)f;
    }
    e->ProcessFrame(std::nan(""), 1e308);
  }
  const PhaserEngine::State s = e->Snapshot();
  const double sink = s.outputLeft + s.outputRight + e->SweepFrequency() + e->SampleRate();
  // Placement new needs an explicit destructor call. It stands before the count is read, so the
  // destructor is covered too.
  e->~PhaserEngine();
  EXPECT_EQ(AllocationCount() - before, 0);
  EXPECT_TRUE(Finite(sink));
}

}  // namespace

}  // namespace lumeta
