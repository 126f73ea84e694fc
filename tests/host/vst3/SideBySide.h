#pragma once

// One scenario rendered through both builds: the VST3 instance gets each
// block's changes in its parameter queues at their sample offsets, the
// VST2 instance the same changes by setParameter (or effSetProgram)
// between calls that end at those offsets. The contract is that the two
// give the same bits.

#include <vector>

#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

struct ParamChange {
  vst3::ParamID id;
  vst3::int32 offset;
  double value;
};

struct RenderBlock {
  int frames;
  std::vector<ParamChange> changes;
};

template <typename Sample>
struct StereoSignal {
  std::vector<Sample> left, right;
};

// A VST2 instance started as VST2 hosts start one: open, sample rate,
// block size, on. A VST3 instance after setupProcessing and setActive(1)
// stands where this one does: every reset moves the engine's smoothers a
// step on, and the VST3 set-up resets as these two requests do. The block
// size only sets the pieces the VST2 build renders in, which change no
// sample. Null, with a failure, when it cannot be made.
AEffect* CreateVst2Reference(Vst3Host& host, float sampleRate);
// What a VST3 host's setActive(0), setupProcessing and setActive(1) do to
// the sound, for such a VST2 instance: off, rate, block size, on.
void RestartVst2Reference(Vst3Host& host, AEffect* effect, float sampleRate);

// Deterministic noise at -12 dB with a full-scale burst, frames long.
StereoSignal<double> TestSignal(int frames);
int TotalFrames(const std::vector<RenderBlock>& blocks);

// Through process at the instance's sample size (it must have been
// started with it), checking the guards around every block's buffers;
// false after a failure.
template <typename Sample>
bool RenderVst3(Vst3Host& host, Vst3Instance& instance, const std::vector<RenderBlock>& blocks,
                const StereoSignal<double>& in, StereoSignal<Sample>& out);

// What the changes mean to a VST2 host, as the contract states them:
// offsets below 0 count as 0, offsets at or past the end take effect after
// the block's last sample, values are limited to 0..1, NaN and unknown ids
// are ignored, and the program parameter selects the program index *
// (count - 1), rounded.
template <typename Sample>
void RenderVst2(AEffect* effect, const std::vector<RenderBlock>& blocks, const StereoSignal<double>& in,
                StereoSignal<Sample>& out);

// The first frame at which the two differ, or -1; also for lengths.
template <typename Sample>
int FirstDifference(const StereoSignal<Sample>& a, const StereoSignal<Sample>& b);

// RenderVst3 and RenderVst2 of the same blocks in the sample size the
// instance was started with (kSample32 or kSample64), and in diff the
// FirstDifference of the two; false after a failure of RenderVst3.
bool CompareWithVst2(Vst3Host& host, Vst3Instance& instance, AEffect* effect, vst3::int32 sampleSize,
                     const std::vector<RenderBlock>& blocks, const StereoSignal<double>& signal, int& diff);

}  // namespace lumeta
