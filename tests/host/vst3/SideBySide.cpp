/*
 * Renders the same signal and parameter changes through a VST3 instance and a VST2 effect and
 * finds the first frame whose bits differ. RenderVst3 passes each block whole with its changes in
 * queues, while RenderVst2 cuts the block at each change and applies it between the pieces. Both
 * walk the signal with a running frame position, so it must hold at least TotalFrames(blocks)
 * frames. Instance and effect carry their state from call to call, so a comparison needs both to
 * start from matching states.
 */
#include "tests/host/vst3/SideBySide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/host/vst3/GuardedChannels.h"
#include "tests/support/FixedParameterChanges.h"

namespace lumeta {

using namespace vst3;

namespace {
constexpr VstIntPtr kVst2Block = 512;
}  // namespace

AEffect* CreateVst2Reference(Vst3Host& host, float sampleRate) {
  return CreateRunning(host.Vst2(), sampleRate, kVst2Block);
}

void RestartVst2Reference(Vst3Host& host, AEffect* effect, float sampleRate) {
  // The effect is switched off before rate and block size change and on again only after both are
  // set.
  host.Vst2().Dispatch(effect, effMainsChanged, 0, 0);
  host.Vst2().Dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
  host.Vst2().Dispatch(effect, effSetBlockSize, 0, kVst2Block);
  host.Vst2().Dispatch(effect, effMainsChanged, 0, 1);
}

StereoSignal<double> TestSignal(int frames) {
  StereoSignal<double> s{Noise(frames, 0.25, 7), Noise(frames, 0.25, 11)};
  // The burst begins at the middle and lasts at most 64 frames, cut off at the end of a short
  // signal: with 100 frames it covers 50 to 99. Even frames get -1.0 and odd ones 1.0, alike in
  // both channels.
  for (int i = frames / 2; i < frames / 2 + 64 && i < frames; ++i) {
    s.left[static_cast<std::size_t>(i)] = s.right[static_cast<std::size_t>(i)] = (i & 1) ? 1.0 : -1.0;
  }
  return s;
}

int TotalFrames(const std::vector<RenderBlock>& blocks) {
  int total = 0;
  for (const RenderBlock& b : blocks) total += b.frames;
  return total;
}

template <typename Sample>
bool RenderVst3(Vst3Host& host, Vst3Instance& instance, const std::vector<RenderBlock>& blocks,
                const StereoSignal<double>& in, StereoSignal<Sample>& out) {
  int total = TotalFrames(blocks);
  // Sized in full up front because each block is copied to its place; after a failure the frames
  // from the failing block on stay zero.
  out.left.assign(static_cast<std::size_t>(total), 0);
  out.right.assign(static_cast<std::size_t>(total), 0);
  int done = 0;
  for (const RenderBlock& block : blocks) {
    GuardedChannels<Sample> input(2, block.frames), output(2, block.frames);
    for (int i = 0; i < block.frames; ++i) {
      input.Channel(0)[i] = static_cast<Sample>(in.left[static_cast<std::size_t>(done + i)]);
      input.Channel(1)[i] = static_cast<Sample>(in.right[static_cast<std::size_t>(done + i)]);
    }
    // Taken before the call so that a write into the input shows afterwards. The later comparison
    // is by value, so a NaN in the signal would count as a change.
    std::vector<Sample> inL = input.Copy(0), inR = input.Copy(1);
    FixedParameterChanges changes, reported;
    // Offsets and values are passed on as they stand, neither clamped nor sorted, whereas
    // RenderVst2 works out their meaning itself. That is how out-of-range changes get compared
    // too.
    for (const ParamChange& c : block.changes) changes.Queue(c.id)->Add(c.offset, c.value);
    tresult answer =
        sizeof(Sample) == 4
            ? instance.Process32(reinterpret_cast<float**>(input.Pointers()),
                                 reinterpret_cast<float**>(output.Pointers()), block.frames, &changes, &reported)
            : instance.Process64(reinterpret_cast<double**>(input.Pointers()),
                                 reinterpret_cast<double**>(output.Pointers()), block.frames, &changes, &reported);
    if (answer != kResultOk) {
      host.Fail("process of %d frames answered %d", block.frames, static_cast<int>(answer));
      return false;
    }
    if (!input.GuardsIntact() || !output.GuardsIntact()) {
      host.Fail("process of %d frames wrote outside the host's buffers", block.frames);
      return false;
    }
    if (input.Copy(0) != inL || input.Copy(1) != inR) {
      host.Fail("process of %d frames wrote into its input buffers", block.frames);
      return false;
    }
    std::copy(output.Channel(0), output.Channel(0) + block.frames, out.left.begin() + done);
    std::copy(output.Channel(1), output.Channel(1) + block.frames, out.right.begin() + done);
    done += block.frames;
  }
  return true;
}

namespace {

template <typename Sample>
void Vst2Piece(AEffect* effect, const StereoSignal<double>& in, StereoSignal<Sample>& out, int from, int frames) {
  // A change at offset 0, or a second one at the same offset, leaves an empty piece, and the
  // effect is not called for it.
  if (frames <= 0) return;
  // Narrowing from double to Sample happens here just as in RenderVst3, so both sides get the same
  // input bits.
  std::vector<Sample> inL(in.left.begin() + from, in.left.begin() + from + frames);
  std::vector<Sample> inR(in.right.begin() + from, in.right.begin() + from + frames);
  Sample* ins[] = {inL.data(), inR.data()};
  Sample* outs[] = {out.left.data() + from, out.right.data() + from};
  if (sizeof(Sample) == 4) {
    effect->processReplacing(effect, reinterpret_cast<float**>(ins), reinterpret_cast<float**>(outs), frames);
  } else {
    effect->processDoubleReplacing(effect, reinterpret_cast<double**>(ins), reinterpret_cast<double**>(outs), frames);
  }
}

void Vst2Apply(AEffect* effect, const ParamChange& c) {
  // Has to come before the limits: std::max(0.0, NaN) gives 0.0, so a NaN would otherwise set the
  // parameter to 0.
  if (std::isnan(c.value)) return;
  double value = std::min(1.0, std::max(0.0, c.value));
  // Ids 0 to 6 serve directly as VST2 parameter indexes; an id that is neither one of these nor
  // kProgramParam falls through without effect.
  if (c.id < 7) {
    effect->setParameter(effect, static_cast<VstInt32>(c.id), static_cast<float>(value));
  } else if (c.id == kProgramParam) {
    // Adding 0.5 before floor rounds to the nearest index, halves upwards. With a count of 5, for
    // example, 0.4 gives floor(1.6 + 0.5) = 2.
    int program = static_cast<int>(std::floor(value * (kProgramCount - 1) + 0.5));
    effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
  }
}

}  // namespace

template <typename Sample>
void RenderVst2(AEffect* effect, const std::vector<RenderBlock>& blocks, const StereoSignal<double>& in,
                StereoSignal<Sample>& out) {
  int total = TotalFrames(blocks);
  out.left.assign(static_cast<std::size_t>(total), 0);
  out.right.assign(static_cast<std::size_t>(total), 0);
  int done = 0;
  for (const RenderBlock& block : blocks) {
    std::vector<ParamChange> changes = block.changes;
    // The upper limit is frames, not frames - 1, so a late change is applied after the last sample
    // and is heard from the next block on. In a block of 64, offsets -3, 20 and 90 become 0, 20
    // and 64, which gives pieces of 0, 20, 44 and 0 frames.
    for (ParamChange& c : changes) c.offset = std::min(std::max(c.offset, 0), block.frames);
    // Stable, so changes at one offset are applied in the order given and the last one for an id
    // wins.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const ParamChange& a, const ParamChange& b) { return a.offset < b.offset; });
    int at = 0;
    for (const ParamChange& c : changes) {
      Vst2Piece(effect, in, out, done + at, c.offset - at);
      at = c.offset;
      Vst2Apply(effect, c);
    }
    // Renders what follows the last change, or the whole block when there are no changes.
    Vst2Piece(effect, in, out, done + at, block.frames - at);
    done += block.frames;
  }
}

template <typename Sample>
int FirstDifference(const StereoSignal<Sample>& a, const StereoSignal<Sample>& b) {
  // Signals of different length count as differing from frame 0, before any sample is read.
  if (a.left.size() != b.left.size() || a.right.size() != b.right.size()) return 0;
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    // Compares bits, not values: 0.0 and -0.0 differ, while two NaNs with the same bits match.
    if (std::memcmp(&a.left[i], &b.left[i], sizeof(Sample)) != 0 ||
        std::memcmp(&a.right[i], &b.right[i], sizeof(Sample)) != 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

namespace {

template <typename Sample>
bool CompareAt(Vst3Host& host, Vst3Instance& instance, AEffect* effect, const std::vector<RenderBlock>& blocks,
               const StereoSignal<double>& signal, int& diff) {
  StereoSignal<Sample> got, want;
  // On failure diff keeps the caller's value, so it may be read only after true.
  if (!RenderVst3(host, instance, blocks, signal, got)) return false;
  RenderVst2(effect, blocks, signal, want);
  diff = FirstDifference(got, want);
  return true;
}

}  // namespace

bool CompareWithVst2(Vst3Host& host, Vst3Instance& instance, AEffect* effect, int32 sampleSize,
                     const std::vector<RenderBlock>& blocks, const StereoSignal<double>& signal, int& diff) {
  // Any size other than kSample32 is rendered as double.
  return sampleSize == SymbolicSampleSizes::kSample32 ? CompareAt<float>(host, instance, effect, blocks, signal, diff)
                                                      : CompareAt<double>(host, instance, effect, blocks, signal, diff);
}

// The templates are defined in this source file, so other files can link only against the
// instantiations listed here.
template bool RenderVst3<float>(Vst3Host&, Vst3Instance&, const std::vector<RenderBlock>&, const StereoSignal<double>&,
                                StereoSignal<float>&);
template bool RenderVst3<double>(Vst3Host&, Vst3Instance&, const std::vector<RenderBlock>&, const StereoSignal<double>&,
                                 StereoSignal<double>&);
template void RenderVst2<float>(AEffect*, const std::vector<RenderBlock>&, const StereoSignal<double>&,
                                StereoSignal<float>&);
template void RenderVst2<double>(AEffect*, const std::vector<RenderBlock>&, const StereoSignal<double>&,
                                 StereoSignal<double>&);
template int FirstDifference<float>(const StereoSignal<float>&, const StereoSignal<float>&);
template int FirstDifference<double>(const StereoSignal<double>&, const StereoSignal<double>&);

}  // namespace lumeta
