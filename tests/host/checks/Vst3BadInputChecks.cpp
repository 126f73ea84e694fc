// What a careless or hostile host hands to process, and calls in the wrong
// order: each gets defined, safe behaviour, and nothing is written outside
// the host's buffers (each sits between guard samples).

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/vst3/GuardedChannels.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr int kBlock = 256;

// A process call built by a check: two guarded stereo buses of a block,
// a Mix change in the input queues, and the record pointing at them all.
struct BadCall {
  GuardedChannels<float> input{2, kBlock};
  GuardedChannels<float> output{2, kBlock};
  // Bus records with a spare one after each, which must stay as it is.
  AudioBusBuffers inBuses[2] = {};
  AudioBusBuffers outBuses[2] = {};
  FixedParameterChanges changes;
  ProcessData data{};

  BadCall() {
    StereoSignal<double> signal = TestSignal(kBlock);
    input.Fill(0, signal.left);
    input.Fill(1, signal.right);
    inBuses[0].numChannels = outBuses[0].numChannels = 2;
    inBuses[0].channelBuffers32 = input.Pointers();
    outBuses[0].channelBuffers32 = output.Pointers();
    inBuses[1].numChannels = outBuses[1].numChannels = 0x5A5A;
    changes.Queue(0)->Add(0, 0.25f);
    data.processMode = ProcessModes::kRealtime;
    data.symbolicSampleSize = SymbolicSampleSizes::kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = inBuses;
    data.outputs = outBuses;
    data.inputParameterChanges = &changes;
  }
  bool SparesIntact() const {
    return inBuses[1].numChannels == 0x5A5A && outBuses[1].numChannels == 0x5A5A && inBuses[1].silenceFlags == 0 &&
           outBuses[1].silenceFlags == 0 && inBuses[1].channelBuffers32 == nullptr &&
           outBuses[1].channelBuffers32 == nullptr;
  }
  // Sends the call to a started instance; failures naming what when it
  // wrote outside the host's buffers or into the input. Where a check
  // spoilt the pointer tables on purpose they are put back first, so that
  // only the guards around the samples count.
  void Send(Vst3Host& host, Vst3Instance& instance, const char* what, bool tablesSpoilt) {
    std::vector<float> inL = input.Copy(0), inR = input.Copy(1);
    instance.Processor()->process(data);
    if (tablesSpoilt) {
      input.RestorePointers();
      output.RestorePointers();
    }
    if (!input.GuardsIntact() || !output.GuardsIntact() || !SparesIntact()) {
      host.Fail("%s: written outside the host's buffers", what);
    }
    if (input.Copy(0) != inL || input.Copy(1) != inR) host.Fail("%s: the input was written", what);
  }
};

// Whether the Mix change of a call reached the sound: a normal block after
// it must sound as the VST2 build with Mix set before that block.
void ExpectChangeTaken(Vst3Host& host, Vst3Instance& instance, const std::string& what) {
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!effect) return;
  std::vector<RenderBlock> blocks = {{kBlock, {}}, {kBlock, {}}};
  std::vector<RenderBlock> reference = {{kBlock, {{0, 0, 0.25f}}}, {kBlock, {}}};
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<float> got, want;
  if (!RenderVst3(host, instance, blocks, signal, got)) return;
  RenderVst2(effect, reference, signal, want);
  int diff = FirstDifference(got, want);
  if (diff >= 0) host.Fail("%s: the call's parameter change was lost (frame %d after it differs)", what.c_str(), diff);
  host.Vst2().Close(effect);
}

int32 SampleSizeOf(int bits) { return bits == 32 ? SymbolicSampleSizes::kSample32 : SymbolicSampleSizes::kSample64; }

// A new instance started for bits-bit samples and the VST2 build beside
// it; false after a failure of either.
bool StartBesideVst2(Vst3Host& host, int bits, std::unique_ptr<Vst3Instance>& instance, AEffect*& effect) {
  instance = host.Create();
  effect = CreateVst2Reference(host, 44100.0f);
  return instance && effect && instance->Start(SampleSizeOf(bits), 44100.0, kBlock);
}

// Renders count normal blocks on an instance after whatever came before;
// in within whether they are finite within full scale. False after a
// failure of RenderVst3.
bool RenderWithinFullScale(Vst3Host& host, Vst3Instance& instance, int count, bool& within) {
  std::vector<RenderBlock> blocks(static_cast<std::size_t>(count), RenderBlock{kBlock, {}});
  StereoSignal<float> out;
  if (!RenderVst3(host, instance, blocks, TestSignal(TotalFrames(blocks)), out)) return false;
  std::vector<double> l(out.left.begin(), out.left.end()), r(out.right.begin(), out.right.end());
  within = WithinFullScale(l) && WithinFullScale(r);
  return true;
}

// Renders before, gives the VST3 instance bytes by setState and the VST2
// build the same bytes by effSetChunk, and renders after; in diff the
// first frame of the two runs at which the builds differ (0 for any in the
// run before), or -1. False after a failure of RenderVst3.
template <typename Sample>
bool AcrossSetState(Vst3Host& host, Vst3Instance& instance, AEffect* effect, const std::string& bytes,
                    const std::vector<RenderBlock>& before, const std::vector<RenderBlock>& after,
                    const StereoSignal<double>& signal, const StereoSignal<double>& signal2, int& diff) {
  std::string copy = bytes;
  StereoSignal<Sample> a, b, ra, rb;
  if (!RenderVst3(host, instance, before, signal, a)) return false;
  if (instance.SetState(bytes) != kResultOk) host.Fail("setState while processing was refused");
  if (!RenderVst3(host, instance, after, signal2, b)) return false;
  RenderVst2(effect, before, signal, ra);
  host.Vst2().Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), &copy[0]);
  RenderVst2(effect, after, signal2, rb);
  diff = FirstDifference(a, ra) >= 0 ? 0 : FirstDifference(b, rb);
  return true;
}

}  // namespace

// Calls that carry parameters only: no audio is read or written, and the
// parameters are taken.
VST3_CHECK(Vst3BadInputParametersOnly, "vst3.badinput.parametersOnly") {
  struct Case {
    const char* what;
    std::function<void(BadCall&)> spoil;
    bool outputCheckable;
  };
  const Case kCases[] = {
      {"numSamples 0", [](BadCall& c) { c.data.numSamples = 0; }, true},
      {"numSamples -1", [](BadCall& c) { c.data.numSamples = -1; }, true},
      {"the lowest numSamples", [](BadCall& c) { c.data.numSamples = std::numeric_limits<int32>::min(); }, true},
      {"no input buses", [](BadCall& c) { c.data.numInputs = 0; }, true},
      {"no output buses", [](BadCall& c) { c.data.numOutputs = 0; }, true},
      {"null inputs", [](BadCall& c) { c.data.inputs = nullptr; }, true},
      {"null outputs", [](BadCall& c) { c.data.outputs = nullptr; }, true},
      {"null inputs and outputs, no buses",
       [](BadCall& c) {
         c.data.inputs = c.data.outputs = nullptr;
         c.data.numInputs = c.data.numOutputs = 0;
       },
       true},
      {"numChannels 0", [](BadCall& c) { c.inBuses[0].numChannels = c.outBuses[0].numChannels = 0; }, true},
      {"null input channel table", [](BadCall& c) { c.inBuses[0].channelBuffers32 = nullptr; }, true},
      {"null output channel table", [](BadCall& c) { c.outBuses[0].channelBuffers32 = nullptr; }, true},
  };
  for (const Case& c : kCases) {
    auto instance = host.Create();
    if (!instance || !instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
    BadCall call;
    c.spoil(call);
    call.Send(host, *instance, c.what, false);
    if (c.outputCheckable && !call.output.Untouched()) host.Fail("%s: the output was written", c.what);
    ExpectChangeTaken(host, *instance, c.what);
  }
}

// Calls that are short of something or carry what no host should: safe,
// nothing written outside, and the instance goes on sounding right.
VST3_CHECK(Vst3BadInputShortOrOdd, "vst3.badinput.short") {
  struct Case {
    const char* what;
    std::function<void(BadCall&)> spoil;
  };
  const Case kCases[] = {
      {"one channel on a stereo bus", [](BadCall& c) { c.inBuses[0].numChannels = c.outBuses[0].numChannels = 1; }},
      {"one input channel", [](BadCall& c) { c.inBuses[0].numChannels = 1; }},
      {"one output channel", [](BadCall& c) { c.outBuses[0].numChannels = 1; }},
      {"a null right output channel", [](BadCall& c) { c.output.Pointers()[1] = nullptr; }},
      {"a null left input channel", [](BadCall& c) { c.input.Pointers()[0] = nullptr; }},
      {"a negative channel count", [](BadCall& c) { c.outBuses[0].numChannels = -2; }},
      {"an unknown sample size", [](BadCall& c) { c.data.symbolicSampleSize = 5; }},
      {"queues that answer null", [](BadCall& c) { c.changes.AnswerNullQueues(true); }},
  };
  for (const Case& c : kCases) {
    auto instance = host.Create();
    if (!instance || !instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
    BadCall call;
    c.spoil(call);
    call.Send(host, *instance, c.what, true);
    // Whatever the call did, a normal call after it is sound.
    bool within = false;
    if (!RenderWithinFullScale(host, *instance, 3, within)) continue;
    if (!within) host.Fail("%s: the calls after it are not finite within full scale", c.what);
  }
}

// More samples than setupProcessing announced: processed whole, as the
// VST2 build processes a call longer than its block.
VST3_CHECK(Vst3BadInputLongerThanAnnounced, "vst3.badinput.longer") {
  for (int bits : {32, 64}) {
    std::unique_ptr<Vst3Instance> instance;
    AEffect* effect = nullptr;
    if (!StartBesideVst2(host, bits, instance, effect)) return;
    std::vector<RenderBlock> blocks = {
        {kBlock, {}}, {kBlock * 5 + 77, {{2, 700, 0.8f}}}, {kBlock, {}}, {kBlock * 40, {}}};
    StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
    int diff;
    if (!CompareWithVst2(host, *instance, effect, SampleSizeOf(bits), blocks, signal, diff)) return;
    if (diff >= 0) host.Fail("%d-bit: frame %d of calls longer than announced differs from the VST2 build", bits, diff);
    host.Vst2().Close(effect);
  }
}

// process before setupProcessing or setActive: safe, and the instance
// starts normally afterwards.
VST3_CHECK(Vst3BadInputProcessBeforeActive, "vst3.badinput.order") {
  for (bool setUp : {false, true}) {
    auto instance = host.Create();
    if (!instance) return;
    if (setUp) {
      ProcessSetup setup{ProcessModes::kRealtime, SymbolicSampleSizes::kSample32, kBlock, 44100.0};
      instance->Processor()->setupProcessing(setup);
    }
    const char* what = setUp ? "process after setupProcessing, before setActive" : "process before setupProcessing";
    BadCall call;
    call.changes.Clear();
    instance->Processor()->process(call.data);
    if (!call.input.GuardsIntact() || !call.output.GuardsIntact() || !call.SparesIntact()) {
      host.Fail("%s: written outside the host's buffers", what);
    }
    // setProcessing before setActive, too.
    instance->Processor()->setProcessing(1);
    instance->Processor()->setProcessing(0);
    // What the early call did to the sound is the plug-in's to define;
    // after a normal start it must run.
    if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
    bool within = false;
    if (!RenderWithinFullScale(host, *instance, 4, within)) return;
    if (!within) host.Fail("%s: the audio after it is not finite within full scale", what);
  }
}

// setState between process calls, as a host loading a preset while it
// plays: it sounds as the VST2 build given the same chunk between calls.
VST3_CHECK(Vst3BadInputStateWhileProcessing, "vst3.badinput.stateWhileProcessing") {
  auto source = host.Create();
  if (!source) return;
  FixedParameterChanges program;
  program.Queue(kProgramParam)->Add(0, 5 / 9.0);
  program.Queue(3)->Add(0, 0.875f);
  source->Flush(&program);
  std::string bytes = source->State();
  for (int bits : {32, 64}) {
    std::unique_ptr<Vst3Instance> instance;
    AEffect* effect = nullptr;
    if (!StartBesideVst2(host, bits, instance, effect)) return;
    std::vector<RenderBlock> before = {{kBlock, {}}, {kBlock, {}}}, after = {{kBlock, {}}, {kBlock, {}}, {kBlock, {}}};
    StereoSignal<double> signal = TestSignal(kBlock * 5);
    StereoSignal<double> signal2;
    signal2.left.assign(signal.left.begin() + 2 * kBlock, signal.left.end());
    signal2.right.assign(signal.right.begin() + 2 * kBlock, signal.right.end());
    int diff;
    const bool rendered =
        bits == 32 ? AcrossSetState<float>(host, *instance, effect, bytes, before, after, signal, signal2, diff)
                   : AcrossSetState<double>(host, *instance, effect, bytes, before, after, signal, signal2, diff);
    if (!rendered) return;
    if (diff >= 0)
      host.Fail("%d-bit: frame %d after setState while processing differs from the VST2 build", bits, diff);
    host.Vst2().Close(effect);
  }
}

}  // namespace lumeta
