// Nanoseconds per stereo frame of PhaserEngine::ProcessFrame at 1, 3 and 6
// sections, beside the floor the arithmetic allows: the bare all-pass
// recursion for six sections (feedback path included) on both channels, with
// fixed coefficients, no modulation and every value in a register. Also 6
// sections on very quiet input (noise at about -300 dBFS) and, to show what
// denormal numbers cost, on input in the denormal range. A table with the
// ratios is printed after the usual Google Benchmark output.
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dsp/PhaserEngine.h"

namespace lumeta {

namespace {

constexpr int kFrames = 4096;

struct Input {
  double left[kFrames];
  double right[kFrames];
};

Input MakeInput(double amplitude) {
  Input in;
  std::uint64_t s = 0x243F6A8885A308D3ull;
  for (int i = 0; i < kFrames; ++i) {
    for (double* d : {&in.left[i], &in.right[i]}) {
      s ^= s << 13;
      s ^= s >> 7;
      s ^= s << 17;
      *d = (static_cast<double>(s >> 11) * (2.0 / 9007199254740992.0) - 1.0) * amplitude;
    }
  }
  return in;
}

const Input& NormalInput() {
  static const Input in = MakeInput(0.5);
  return in;
}
const Input& QuietInput() {
  static const Input in = MakeInput(1e-15);  // -300 dBFS
  return in;
}
const Input& DenormalInput() {
  static const Input in = MakeInput(1e-310);
  return in;
}

void RunEngine(benchmark::State& state, const Input& in, int sections) {
  PhaserEngine engine;
  engine.Reset(44100.0);
  engine.SetStageIndex(sections - 1);
  engine.SetFrequency(0.3);
  engine.SetSpread(0.5);
  engine.SetFeedback(0.5);
  engine.SetRate(0.5);
  engine.SetDepth(0.8);
  engine.SetMixGains(0.7071, 0.7071);
  for (int i = 0; i < 8 * kFrames; ++i) engine.ProcessFrame(in.left[i % kFrames], in.right[i % kFrames]);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      StereoFrame f = engine.ProcessFrame(in.left[i], in.right[i]);
      benchmark::DoNotOptimize(f);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_Engine(benchmark::State& state) { RunEngine(state, NormalInput(), static_cast<int>(state.range(0))); }

// The block path, which the product uses, in calls of block frames, as a
// host with that block length drives it: the difference between short
// calls and one long call is what each call costs.
void RunBlocks(benchmark::State& state, int sections, int block) {
  const Input& in = NormalInput();
  PhaserEngine engine;
  engine.Reset(44100.0);
  engine.SetStageIndex(sections - 1);
  engine.SetFeedback(0.5);
  engine.SetRate(0.5);
  engine.SetMixGains(0.7071, 0.7071);
  static Input out;
  for (auto _ : state) {
    for (int offset = 0; offset < kFrames; offset += block) {
      engine.ProcessBlock(in.left + offset, in.right + offset, out.left + offset, out.right + offset, block);
    }
    benchmark::DoNotOptimize(out.left[kFrames - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_EngineBlock(benchmark::State& state) { RunBlocks(state, static_cast<int>(state.range(0)), kFrames); }
void BM_EngineCalls(benchmark::State& state) {
  RunBlocks(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
void BM_EngineQuiet(benchmark::State& state) { RunEngine(state, QuietInput(), 6); }
void BM_EngineDenormal(benchmark::State& state) { RunEngine(state, DenormalInput(), 6); }

// Coefficients of a typical update (d = 0.05, q = 1), a stable all-pass.
constexpr double kA = 0.8549;
constexpr double kB = 1.8317;
constexpr double kFeedback = 0.5;

// The floor, scalar: six sections per channel, state in locals.
void BM_FloorScalar(benchmark::State& state) {
  const Input& in = NormalInput();
  double m[2][6][4] = {};
  double last[2] = {0.0, 0.0};
  for (auto _ : state) {
    double l0 = last[0], l1 = last[1];
    double x1L[6], x2L[6], y1L[6], y2L[6], x1R[6], x2R[6], y1R[6], y2R[6];
    for (int k = 0; k < 6; ++k) {
      x1L[k] = m[0][k][0]; x2L[k] = m[0][k][1]; y1L[k] = m[0][k][2]; y2L[k] = m[0][k][3];
      x1R[k] = m[1][k][0]; x2R[k] = m[1][k][1]; y1R[k] = m[1][k][2]; y2R[k] = m[1][k][3];
    }
    for (int i = 0; i < kFrames; ++i) {
      double u = kFeedback * l0 + in.left[i];
      double v = kFeedback * l1 + in.right[i];
      for (int k = 0; k < 6; ++k) {
        const double y = (kB * (y1L[k] - x1L[k]) + kA * (u - y2L[k])) + x2L[k];
        x2L[k] = x1L[k]; x1L[k] = u; y2L[k] = y1L[k]; y1L[k] = y; u = y;
        const double z = (kB * (y1R[k] - x1R[k]) + kA * (v - y2R[k])) + x2R[k];
        x2R[k] = x1R[k]; x1R[k] = v; y2R[k] = y1R[k]; y1R[k] = z; v = z;
      }
      l0 = u;
      l1 = v;
    }
    for (int k = 0; k < 6; ++k) {
      m[0][k][0] = x1L[k]; m[0][k][1] = x2L[k]; m[0][k][2] = y1L[k]; m[0][k][3] = y2L[k];
      m[1][k][0] = x1R[k]; m[1][k][1] = x2R[k]; m[1][k][2] = y1R[k]; m[1][k][3] = y2R[k];
    }
    last[0] = l0;
    last[1] = l1;
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// The floor, SSE2: left and right in one register.
void BM_FloorSse2(benchmark::State& state) {
  const Input& in = NormalInput();
  __m128d x1[6], x2[6], y1[6], y2[6];
  for (int k = 0; k < 6; ++k) x1[k] = x2[k] = y1[k] = y2[k] = _mm_setzero_pd();
  __m128d last = _mm_setzero_pd();
  const __m128d a = _mm_set1_pd(kA), b = _mm_set1_pd(kB), fb = _mm_set1_pd(kFeedback);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      __m128d u = _mm_add_pd(_mm_mul_pd(fb, last), _mm_set_pd(in.right[i], in.left[i]));
      for (int k = 0; k < 6; ++k) {
        const __m128d y = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(b, _mm_sub_pd(y1[k], x1[k])), _mm_mul_pd(a, _mm_sub_pd(u, y2[k]))), x2[k]);
        x2[k] = x1[k]; x1[k] = u; y2[k] = y1[k]; y1[k] = y; u = y;
      }
      last = u;
    }
    benchmark::DoNotOptimize(last);
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// Records ns per frame of every run besides printing as usual.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const double ns = r.GetAdjustedRealTime() * NsPerUnit(r.time_unit) / kFrames;
      // With repetitions, the fastest one: the least disturbed by the
      // machine's other work.
      const std::string name = r.run_name.str();
      auto it = perFrame.find(name);
      if (it == perFrame.end() || ns < it->second) perFrame[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  static double NsPerUnit(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond: return 1.0;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kMillisecond: return 1e6;
      default: return 1e9;
    }
  }
  std::map<std::string, double> perFrame;
};

double Get(const std::map<std::string, double>& m, const std::string& name) {
  auto it = m.find(name);
  return it == m.end() ? 0.0 : it->second;
}

}  // namespace

BENCHMARK(BM_Engine)->Arg(1)->Arg(3)->Arg(6);
BENCHMARK(BM_EngineBlock)->Arg(1)->Arg(6);
BENCHMARK(BM_EngineCalls)->Args({1, 32})->Args({1, 512})->Args({6, 32})->Args({6, 512});
BENCHMARK(BM_FloorScalar);
BENCHMARK(BM_FloorSse2);
BENCHMARK(BM_EngineQuiet);
BENCHMARK(BM_EngineDenormal);

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  // Without arguments: five repetitions in random order, and the table takes
  // the fastest of each (timings on a shared machine only ever get slower).
  static char prog[] = "lumeta_dsp_bench";
  static char reps[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char* defaults[] = {prog, reps, interleave, nullptr};
  if (argc <= 1) {
    argc = 3;
    argv = defaults;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& m = reporter.perFrame;
  const double e1 = Get(m, "BM_Engine/1"), e3 = Get(m, "BM_Engine/3"), e6 = Get(m, "BM_Engine/6");
  const double fs = Get(m, "BM_FloorScalar"), fv = Get(m, "BM_FloorSse2");
  const double floor = (fs > 0 && (fv <= 0 || fs < fv)) ? fs : fv;
  const double quiet = Get(m, "BM_EngineQuiet"), denormal = Get(m, "BM_EngineDenormal");
  std::printf("\nPhaserEngine, ns per stereo frame (fastest repetition)\n");
  std::printf("  engine, 1 section          %8.2f\n", e1);
  std::printf("  engine, 3 sections         %8.2f\n", e3);
  std::printf("  engine, 6 sections         %8.2f\n", e6);
  std::printf("  block path, 1 section      %8.2f\n", Get(m, "BM_EngineBlock/1"));
  std::printf("  block path, 6 sections     %8.2f\n", Get(m, "BM_EngineBlock/6"));
  for (int sections : {1, 6}) {
    const std::string base = "BM_EngineCalls/" + std::to_string(sections) + "/";
    const double b32 = Get(m, base + "32"), b512 = Get(m, base + "512");
    std::printf("  calls of 32 / 512, %d sec   %8.3f   (%.2f ns more per call of 32)\n", sections,
                b512 > 0 ? b32 / b512 : 0.0, (b32 - b512) * 32.0);
  }
  std::printf("  floor, 6 sections scalar   %8.2f\n", fs);
  std::printf("  floor, 6 sections SSE2     %8.2f\n", fv);
  std::printf("  ratio engine / floor (6)   %8.3f   (goal <= 1.3)\n", floor > 0 ? e6 / floor : 0.0);
  std::printf("  6 sections, -300 dBFS      %8.2f   quiet / normal %.3f\n", quiet, e6 > 0 ? quiet / e6 : 0.0);
  std::printf("  6 sections, denormal input %8.2f   denormal / normal %.3f\n", denormal,
              e6 > 0 ? denormal / e6 : 0.0);
  return 0;
}
