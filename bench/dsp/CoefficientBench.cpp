// The coefficient update's trigonometry and divisions for both channels,
// with the C library's sine and cosine beside the engine's own: one
// scalar pair per channel, and both channels in one register as the engine
// does it. Nanoseconds per update (two channels).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dsp/AllpassChain.h"
#include "math/PortableMath.h"

namespace lumeta {

namespace {

constexpr int kUpdates = 1024;

// Centre frequencies of a sweep, as omega = pi d, and the Q of Spread 0.5.
struct Sweep {
  double omegaLeft[kUpdates];
  double omegaRight[kUpdates];
  Sweep() {
    for (int i = 0; i < kUpdates; ++i) {
      const double d = 0.0015 + 0.98 * i / kUpdates;
      omegaLeft[i] = d * 0.95 * 3.141592653589793;
      omegaRight[i] = d * 3.141592653589793;
    }
  }
};
const Sweep kSweep;
constexpr double kQ = 1.01;

void BM_UpdateCLibrary(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      const AllpassChain::Coefficients l =
          AllpassChain::FromSinCos(0.0, std::sin(kSweep.omegaLeft[i]), std::cos(kSweep.omegaLeft[i]), kQ);
      const AllpassChain::Coefficients r =
          AllpassChain::FromSinCos(0.0, std::sin(kSweep.omegaRight[i]), std::cos(kSweep.omegaRight[i]), kQ);
      benchmark::DoNotOptimize(l);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_UpdatePortable(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      const SinCosPair sl = PortableMath::SinCos(kSweep.omegaLeft[i]);
      const SinCosPair sr = PortableMath::SinCos(kSweep.omegaRight[i]);
      const AllpassChain::Coefficients l = AllpassChain::FromSinCos(0.0, sl.sin, sl.cos, kQ);
      const AllpassChain::Coefficients r = AllpassChain::FromSinCos(0.0, sr.sin, sr.cos, kQ);
      benchmark::DoNotOptimize(l);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_UpdatePortableTwoLanes(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kUpdates; ++i) {
      SinCosPair sl, sr;
      PortableMath::SinCos2(kSweep.omegaLeft[i], kSweep.omegaRight[i], sl, sr);
      const AllpassChain::Coefficients l = AllpassChain::FromSinCos(0.0, sl.sin, sl.cos, kQ);
      const AllpassChain::Coefficients r = AllpassChain::FromSinCos(0.0, sr.sin, sr.cos, kQ);
      benchmark::DoNotOptimize(l);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

}  // namespace

BENCHMARK(BM_UpdateCLibrary);
BENCHMARK(BM_UpdatePortable);
BENCHMARK(BM_UpdatePortableTwoLanes);

}  // namespace lumeta
