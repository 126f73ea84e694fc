// Nothing allocates: construction, Reset, every setter and ProcessFrame run
// with a counting global operator new in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "dsp/PhaserEngine.h"
#include "tests/dsp/DspTestUtil.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(PhaserAllocation, CountingOperatorNewSeesAnAllocation) {
  const long before = gAllocations.load();
  int* p = new int(3);
  EXPECT_EQ(gAllocations.load() - before, 1);
  delete p;
}

TEST(PhaserAllocation, EngineNeverAllocates) {
  alignas(PhaserEngine) static unsigned char storage[sizeof(PhaserEngine)];
  TestNoise noise(3);
  const long before = gAllocations.load();
  PhaserEngine* e = ::new (static_cast<void*>(storage)) PhaserEngine();
  for (int round = 0; round < 20; ++round) {
    e->Reset(round % 2 ? 48000.0 : 0.0);
    e->SetFrequency(noise.Unit());
    e->SetSpread(noise.Unit());
    e->SetFeedback(noise.Uniform());
    e->SetRate(noise.Unit());
    e->SetDepth(noise.Unit());
    e->SetMixGains(noise.Unit(), noise.Unit());
    e->SetStageIndex(round % 8 - 1);
    e->RestartSweep();
    for (int i = 0; i < 5000; ++i) {
      const StereoFrame f = e->ProcessFrame(i % 7 ? noise.Uniform() : 0.0, noise.Uniform());
      (void)f;
    }
    e->ProcessFrame(std::nan(""), 1e308);
  }
  const double sink = e->OutputLeft() + e->OutputRight() + e->SweepFrequency() + e->SampleRate();
  e->~PhaserEngine();
  EXPECT_EQ(gAllocations.load() - before, 0);
  EXPECT_TRUE(Finite(sink));
}
