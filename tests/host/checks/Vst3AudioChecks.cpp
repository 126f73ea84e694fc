// Audio through process, bit for bit the VST2 build's at the same
// settings, in both sample sizes; and parameter changes that take effect
// at their sample offsets, as a VST2 render split there.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

// Renders the same test signal through a VST3 instance and a VST2 effect and reports the first
// frame where the two outputs differ. The tables of settings and block patterns feed CompareAll,
// which crosses them with two sample rates and hands each combination to CompareWithVst2, where
// both sides are created anew so that no history carries over. The automation check walks its own
// table of parameter changes in a similar way. The in-place check has no VST2 side: it sets two
// VST3 instances against each other.
struct Settings {
  const char* what;
  std::vector<ParamChange> changes;  // at offset 0 of the first block
};

// Each change is parameter id, sample offset and normalised value. A program is chosen by its
// index over 9, so 4 / 9.0 selects program 4.
const Settings kSettings[] = {
    {"the defaults", {}},
    {"the hardest", {{0, 0, 0.5f}, {1, 0, 1.0f}, {2, 0, 0.3f}, {3, 0, 1.0f}, {4, 0, 1.0f}, {5, 0, 1.0f}, {6, 0, 1.0f}}},
    {"Mix 0", {{0, 0, 0.0f}}},
    {"full wet, one stage", {{0, 0, 1.0f}, {1, 0, 0.0f}, {3, 0, 0.0f}}},
    {"negative feedback", {{3, 0, 0.05f}, {2, 0, 0.8f}, {4, 0, 0.0f}}},
    {"program 4", {{kProgramParam, 0, 4 / 9.0}}},
};

// One way of cutting a render into process calls. No entry of frames may exceed maxBlock, which is
// what Start is told, and frames may not be empty, because the settings go into its first block.
struct Pattern {
  const char* what;
  int maxBlock;
  std::vector<int> frames;
};

// The odd blocks include one of exactly maxBlock frames, and they begin with a single frame, which
// then carries the settings.
const Pattern kPatterns[] = {
    {"blocks of 512", 512, {512, 512, 512, 512, 512, 512, 512, 512}},
    {"odd blocks", 4096, {1, 17, 333, 4096, 2, 1000, 64, 4095}},
    {"blocks of 32", 32, std::vector<int>(96, 32)},
};

template <typename Sample>
void CompareWithVst2(Vst3Host& host, double rate, const Settings& settings, const Pattern& pattern) {
  auto instance = host.Create();
  if (!instance) return;
  int32 size = sizeof(Sample) == 4 ? SymbolicSampleSizes::kSample32 : SymbolicSampleSizes::kSample64;
  if (!instance->Start(size, rate, pattern.maxBlock)) return;
  AEffect* effect = CreateVst2Reference(host, static_cast<float>(rate));
  if (!effect) return;
  std::vector<RenderBlock> blocks;
  for (int n : pattern.frames) blocks.push_back(RenderBlock{n, {}});
  // Only the first block gets changes, so the later blocks show whether the settings persist
  // across process calls.
  blocks.front().changes = settings.changes;
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<Sample> got, want;
  if (!RenderVst3(host, *instance, blocks, signal, got)) return;
  RenderVst2(effect, blocks, signal, want);
  int diff = FirstDifference(got, want);
  if (diff >= 0) {
    host.Fail("%d-bit, %.0f Hz, %s, %s: frame %d is %.17g, the VST2 build's %.17g",
              static_cast<int>(8 * sizeof(Sample)), rate, settings.what, pattern.what, diff,
              static_cast<double>(got.left[static_cast<std::size_t>(diff)]),
              static_cast<double>(want.left[static_cast<std::size_t>(diff)]));
  }
  host.Vst2().Close(effect);
}

// Six settings, three patterns and two rates make 36 runs for each sample type. A difference found
// in one run doesn't stop the others.
template <typename Sample>
void CompareAll(Vst3Host& host) {
  for (double rate : {44100.0, 96000.0}) {
    for (const Settings& settings : kSettings) {
      for (const Pattern& pattern : kPatterns) CompareWithVst2<Sample>(host, rate, settings, pattern);
    }
  }
}

}  // namespace

VST3_CHECK(Vst3Audio32IsVst2ProcessReplacing, "vst3.audio.bits32") { CompareAll<float>(host); }

VST3_CHECK(Vst3Audio64IsVst2ProcessDoubleReplacing, "vst3.audio.bits64") { CompareAll<double>(host); }

// In place (output buffers are the input buffers) gives the same samples.
VST3_CHECK(Vst3AudioInPlace, "vst3.audio.inPlace") {
  // Two instances, because each keeps the history of its own earlier blocks; a single one fed
  // twice would hear every block double.
  auto separate = host.Create();
  auto inPlace = host.Create();
  if (!separate || !inPlace) return;
  const int kBlock = 256;
  if (!separate->Start(SymbolicSampleSizes::kSample32, 48000.0, kBlock) ||
      !inPlace->Start(SymbolicSampleSizes::kSample32, 48000.0, kBlock)) {
    return;
  }
  StereoSignal<double> signal = TestSignal(kBlock * 16);
  for (int b = 0; b < 16; ++b) {
    std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    for (int i = 0; i < kBlock; ++i) {
      l[i] = static_cast<float>(signal.left[b * kBlock + i]);
      r[i] = static_cast<float>(signal.right[b * kBlock + i]);
    }
    float* in[] = {l.data(), r.data()};
    float* out[] = {ol.data(), orr.data()};
    // The separate buffers must go first: the in-place call overwrites l and r, which until then
    // hold the input of both. Afterwards l and r are the in-place output, compared below with ol
    // and orr.
    separate->Process32(in, out, kBlock, nullptr);
    inPlace->Process32(in, in, kBlock, nullptr);
    if (l != ol || r != orr) {
      host.Fail("block %d: processing in place gives other samples", b);
      return;
    }
  }
}

// A change at sample k of a block sounds as a VST2 render that stops at k,
// sets the parameter and goes on; offsets outside the block, values outside
// 0..1, NaN and unknown ids are taken as the contract says.
VST3_CHECK(Vst3AutomationIsSampleAccurate, "vst3.automation.offsets") {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The list first goes into the second of four blocks and the list second into the third, so an
  // offset of 100 in first falls on frame 612 of the render.
  struct Case {
    const char* what;
    std::vector<ParamChange> first, second;  // the changes of two blocks
  };
  const Case kCases[] = {
      {"Mix at 0", {{0, 0, 0.0f}}, {}},
      {"Mix at 1", {{0, 1, 0.0f}}, {}},
      {"Mix at 100", {{0, 100, 0.125f}}, {}},
      {"Mix at 511", {{0, 511, 1.0f}}, {}},
      {"Freq at 37", {{2, 37, 0.9f}}, {{2, 300, 0.1f}}},
      {"Stages at 200", {{1, 200, 0.2f}}, {{1, 10, 1.0f}}},
      {"Feedback at 64 and 65", {{3, 64, 1.0f}, {3, 65, 0.0f}}, {}},
      {"Rate and Depth at once", {{5, 128, 1.0f}, {6, 128, 0.25f}}, {}},
      {"three points in one queue", {{2, 10, 0.2f}, {2, 200, 0.8f}, {2, 400, 0.5f}}, {{2, 0, 0.3f}}},
      {"four parameters at four offsets", {{0, 400, 0.75f}, {2, 3, 0.6f}, {4, 250, 0.0f}, {6, 90, 0.5f}}, {}},
      {"a program at 0 and Freq after it", {{kProgramParam, 0, 2 / 9.0}, {2, 300, 0.7f}}, {}},
      {"offset -5 counts as 0", {{0, -5, 0.0f}}, {}},
      {"the lowest offset", {{2, kMin, 0.9f}}, {}},
      {"offset 512 takes effect after the block", {{0, 512, 0.0f}}, {}},
      {"the highest offset", {{2, kMax, 0.9f}}, {{0, 256, 0.0f}}},
      {"Mix 1.5 is 1", {{0, 50, 1.5}}, {}},
      {"Freq -0.5 is 0", {{2, 50, -0.5}}, {}},
      {"infinity is 1", {{3, 50, kInf}}, {}},
      {"minus infinity is 0", {{3, 50, -kInf}}, {}},
      {"NaN is ignored", {{0, 50, kNaN}}, {{2, 100, kNaN}}},
      {"NaN among good points", {{2, 10, 0.9f}, {2, 20, kNaN}, {2, 30, 0.1f}}, {}},
      {"unknown ids are ignored", {{9, 10, 0.0}, {100, 20, 1.0}, {0x7FFFFFFF, 30, 0.0}, {kNoParamId, 40, 1.0}}, {}},
      {"Sweep sent in is ignored", {{kSweepParam, 10, 0.0}, {kSweepParam, 300, 1.0}}, {}},
  };
  for (int bits : {32, 64}) {
    for (const Case& c : kCases) {
      auto instance = host.Create();
      AEffect* effect = CreateVst2Reference(host, 44100.0f);
      if (!instance || !effect) return;
      if (!instance->Start(bits == 32 ? SymbolicSampleSizes::kSample32 : SymbolicSampleSizes::kSample64, 44100.0,
                           512)) {
        return;
      }
      // The plain block in front gives the engine a history before the first change. The later
      // ones show late effects: offset 512 lies one past the end of its block, so it may be heard
      // only from frame 1024, the start of the next.
      std::vector<RenderBlock> blocks = {{512, {}}, {512, c.first}, {512, c.second}, {512, {}}};
      StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
      int diff;
      const int32 size = bits == 32 ? SymbolicSampleSizes::kSample32 : SymbolicSampleSizes::kSample64;
      // Without an explicit template argument this can't be the template above, whose Sample isn't
      // deducible. It is the overload that takes the sample size at run time and puts the first
      // differing frame, or a negative number, in diff.
      if (!CompareWithVst2(host, *instance, effect, size, blocks, signal, diff)) return;
      if (diff >= 0) host.Fail("%d-bit, %s: frame %d differs from the VST2 render split there", bits, c.what, diff);
      host.Vst2().Close(effect);
    }
  }
}

}  // namespace lumeta
