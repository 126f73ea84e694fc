// Buses, arrangements, sample sizes and the processing set-up.

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/vst3/GuardedChannels.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Utf16Text.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

using namespace SpeakerArrangements;

// Asks the component and the processor about their buses, sample sizes, latency and tail, makes
// requests they must accept or refuse, and renders audio to see that the answers hold. The
// arrangement checks share one helper that reads both the arrangement and the channel count, for
// input and output, so a refused request is shown to have changed neither. Where a check sets an
// arrangement and then renders, the arrangement comes before Start, and Start before process.
// Where sound is compared, a VST2 effect is led through the matching steps, as both sides must
// begin from the same state.
void ExpectArrangement(Vst3Host& host, Vst3Instance& instance, SpeakerArrangement want, int32 channels,
                       const char* when) {
  for (BusDirection dir : {BusDirections::kInput, BusDirections::kOutput}) {
    // A value that no check asks for, so an answer of kResultOk that leaves got unwritten still
    // fails.
    SpeakerArrangement got = 0xDEAD;
    if (instance.Processor()->getBusArrangement(dir, 0, got) != kResultOk || got != want) {
      host.Fail("%s: %s arrangement 0x%llX, not 0x%llX", when, dir == BusDirections::kInput ? "input" : "output",
                static_cast<unsigned long long>(got), static_cast<unsigned long long>(want));
    }
    BusInfo bus;
    if (instance.Component()->getBusInfo(MediaTypes::kAudio, dir, 0, bus) != kResultOk ||
        bus.channelCount != channels) {
      host.Fail("%s: the %s bus has %d channels, not %d", when, dir == BusDirections::kInput ? "input" : "output",
                static_cast<int>(bus.channelCount), static_cast<int>(channels));
    }
  }
}

}  // namespace

VST3_CHECK(Vst3BusesByDefault, "vst3.buses.default") {
  auto instance = host.Create();
  if (!instance) return;
  IComponent* component = instance->Component();
  struct Count {
    MediaType type;
    BusDirection dir;
    int32 count;
  };
  const Count kCounts[] = {{MediaTypes::kAudio, BusDirections::kInput, 1},
                           {MediaTypes::kAudio, BusDirections::kOutput, 1},
                           {MediaTypes::kEvent, BusDirections::kInput, 0},
                           {MediaTypes::kEvent, BusDirections::kOutput, 0}};
  for (const Count& c : kCounts) {
    int32 got = component->getBusCount(c.type, c.dir);
    if (got != c.count) host.Fail("getBusCount(%d, %d) answered %d", c.type, c.dir, got);
  }
  struct Bus {
    BusDirection dir;
    const char* name;
  };
  for (const Bus& b : {Bus{BusDirections::kInput, "Input"}, Bus{BusDirections::kOutput, "Output"}}) {
    BusInfo bus;
    // Filled with junk first: several right answers, such as kAudio and kInput, are 0, so a field
    // left unwritten in a zeroed record would pass unnoticed.
    std::memset(&bus, 0x5A, sizeof bus);
    if (component->getBusInfo(MediaTypes::kAudio, b.dir, 0, bus) != kResultOk) {
      host.Fail("getBusInfo(%s) was refused", b.name);
      continue;
    }
    if (bus.mediaType != MediaTypes::kAudio || bus.direction != b.dir || bus.channelCount != 2 ||
        Narrow(bus.name) != b.name || bus.busType != BusTypes::kMain || bus.flags != BusFlags::kDefaultActive) {
      host.Fail("bus %s: type %d, direction %d, %d channels, name '%s', bus type %d, flags 0x%X", b.name, bus.mediaType,
                bus.direction, bus.channelCount, Narrow(bus.name).c_str(), bus.busType, bus.flags);
    }
  }
  struct Missing {
    MediaType type;
    BusDirection dir;
    int32 index;
  };
  // One past the only bus, one below the first, a medium without buses, an unknown medium and an
  // unknown direction.
  const Missing kMissing[] = {{MediaTypes::kAudio, BusDirections::kInput, 1},
                              {MediaTypes::kAudio, BusDirections::kOutput, -1},
                              {MediaTypes::kEvent, BusDirections::kInput, 0},
                              {7, BusDirections::kInput, 0},
                              {MediaTypes::kAudio, 5, 0}};
  for (const Missing& m : kMissing) {
    BusInfo bus;
    if (component->getBusInfo(m.type, m.dir, m.index, bus) == kResultOk) {
      host.Fail("getBusInfo(%d, %d, %d) answered kResultOk", m.type, m.dir, m.index);
    }
  }
  SpeakerArrangement arrangement = 0;
  if (instance->Processor()->getBusArrangement(BusDirections::kOutput, 1, arrangement) == kResultOk) {
    host.Fail("getBusArrangement of a second output answered kResultOk");
  }
  ExpectArrangement(host, *instance, kStereo, 2, "by default");
}

// Stereo and mono are taken; anything else is refused and the previous
// arrangement stays.
VST3_CHECK(Vst3BusesArrangements, "vst3.buses.arrangements") {
  auto instance = host.Create();
  if (!instance) return;
  IAudioProcessor* processor = instance->Processor();
  const SpeakerArrangement kSurround = 0x3F;  // 5.1
  // An arrangement has one bit for each speaker, so this is three channels and 0x3F above is six.
  const SpeakerArrangement kLcr = Speakers::kSpeakerL | Speakers::kSpeakerR | 4;
  struct Case {
    std::vector<SpeakerArrangement> in, out;
    const char* what;
  };
  // Each case breaks at least one of the rules for acceptance: exactly one bus each way, both with
  // the same arrangement, and that arrangement stereo or mono.
  const Case kRefused[] = {
      {{kMono}, {kStereo}, "mono to stereo"},
      {{kStereo}, {kMono}, "stereo to mono"},
      {{kSurround}, {kSurround}, "5.1"},
      {{kLcr}, {kLcr}, "three channels"},
      {{kEmpty}, {kEmpty}, "empty"},
      {{}, {kStereo}, "no input bus"},
      {{kStereo}, {}, "no output bus"},
      {{kStereo, kStereo}, {kStereo}, "two input buses"},
      {{kStereo}, {kStereo, kStereo}, "two output buses"},
  };
  // The refusals are tried from both accepted arrangements. With stereo alone, a refusal that fell
  // back to the default stereo would look like one that kept the previous arrangement.
  for (SpeakerArrangement kept : {kStereo, kMono}) {
    SpeakerArrangement in = kept, out = kept;
    if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue) {
      host.Fail("setBusArrangements(0x%llX) was refused", static_cast<unsigned long long>(kept));
      continue;
    }
    ExpectArrangement(host, *instance, kept, kept == kMono ? 1 : 2, kept == kMono ? "after mono" : "after stereo");
    for (const Case& c : kRefused) {
      std::vector<SpeakerArrangement> ins = c.in, outs = c.out;
      // data() of an empty vector may or may not be null, so the null that goes with a count of 0
      // is passed explicitly.
      tresult answer =
          processor->setBusArrangements(ins.empty() ? nullptr : ins.data(), static_cast<int32>(ins.size()),
                                        outs.empty() ? nullptr : outs.data(), static_cast<int32>(outs.size()));
      if (answer != kResultFalse) host.Fail("setBusArrangements for %s answered %d", c.what, static_cast<int>(answer));
      ExpectArrangement(host, *instance, kept, kept == kMono ? 1 : 2, c.what);
    }
    SpeakerArrangement one = kStereo;
    // The count says one bus while the list is null. The other list is valid stereo, so the null
    // pointer is the only ground for refusal.
    if (processor->setBusArrangements(nullptr, 1, &one, 1) != kResultFalse ||
        processor->setBusArrangements(&one, 1, nullptr, 1) != kResultFalse) {
      host.Fail("setBusArrangements with a null list was not refused");
    }
    ExpectArrangement(host, *instance, kept, kept == kMono ? 1 : 2, "null lists");
  }
}

// Mono to mono sounds as the VST2 build with one input and one output
// connected, bit for bit, and reads and writes only the one channel.
VST3_CHECK(Vst3BusesMonoSoundsAsVst2OneToOne, "vst3.buses.mono") {
  auto instance = host.Create();
  if (!instance) return;
  SpeakerArrangement in = kMono, out = kMono;
  if (instance->Processor()->setBusArrangements(&in, 1, &out, 1) != kResultTrue) {
    host.Fail("mono was refused");
    return;
  }
  const int kBlock = 256, kBlocks = 8;
  if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
  // Connected before the resets, as the VST3 instance is.
  AEffect* effect = host.Vst2().Create();
  if (!effect) return;
  VstSpeakerArrangement monoIn{}, monoOut{};
  monoIn.type = monoOut.type = kSpeakerArrMono;
  monoIn.numChannels = monoOut.numChannels = 1;
  host.Vst2().Dispatch(effect, effOpen);
  // The input arrangement travels in the value argument and the output arrangement in the pointer
  // argument, as this opcode defines.
  host.Vst2().Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&monoIn), &monoOut);
  host.Vst2().Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.Vst2().Dispatch(effect, effSetBlockSize, 0, kBlock);
  // Switched on last, so that the effect resumes with the arrangement, rate and block size already
  // given.
  host.Vst2().Dispatch(effect, effMainsChanged, 0, 1);
  StereoSignal<double> signal = TestSignal(kBlock * kBlocks);
  for (int b = 0; b < kBlocks; ++b) {
    GuardedChannels<float> input(1, kBlock), output(1, kBlock);
    // processReplacing still gets two pointers each way, so the unused right input is silent and
    // refRight only takes up what may be written there; it is not compared.
    std::vector<float> left(kBlock), right(kBlock, 0.0f), refLeft(kBlock), refRight(kBlock);
    for (int i = 0; i < kBlock; ++i) left[i] = input.Channel(0)[i] = static_cast<float>(signal.left[b * kBlock + i]);
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 1;
    inBus.channelBuffers32 = input.Pointers();
    outBus.channelBuffers32 = output.Pointers();
    ProcessData data{};
    data.symbolicSampleSize = SymbolicSampleSizes::kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    if (instance->Processor()->process(data) != kResultOk) {
      host.Fail("mono process was refused");
      return;
    }
    if (!input.GuardsIntact() || !output.GuardsIntact()) {
      host.Fail("mono process wrote outside the host's buffers");
      return;
    }
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {refLeft.data(), refRight.data()};
    effect->processReplacing(effect, ins, outs, kBlock);
    // memcmp compares bits: 0.0 and -0.0 differ here, though == would call them equal, and a NaN
    // matches an identical NaN.
    if (std::memcmp(output.Channel(0), refLeft.data(), kBlock * sizeof(float)) != 0) {
      host.Fail("block %d of mono differs from the VST2 build's one-to-one", b);
      return;
    }
  }
}

VST3_CHECK(Vst3SamplesSizesLatencyTail, "vst3.samples.sizes") {
  auto instance = host.Create();
  if (!instance) return;
  IAudioProcessor* processor = instance->Processor();
  struct Case {
    int32 size;
    tresult answer;
  };
  const Case kCases[] = {{SymbolicSampleSizes::kSample32, kResultTrue},
                         {SymbolicSampleSizes::kSample64, kResultTrue},
                         {2, kResultFalse},
                         {-1, kResultFalse}};
  for (const Case& c : kCases) {
    tresult got = processor->canProcessSampleSize(c.size);
    if (got != c.answer) host.Fail("canProcessSampleSize(%d) answered %d", c.size, static_cast<int>(got));
  }
  if (processor->getLatencySamples() != 0) host.Fail("latency %u", processor->getLatencySamples());
  // A fixed time: the samples follow the rate.
  uint32 tail = processor->getTailSamples();
  if (tail == kNoTail || tail == kInfiniteTail) host.Fail("tail %u: no fixed number", tail);
  if (!instance->Start(SymbolicSampleSizes::kSample64, 96000.0, 512)) return;
  uint32 faster = processor->getTailSamples();
  // A tail of 2 s, for instance, is 96000 samples at 48 kHz and 192000 at 96 kHz, so the higher
  // rate may not give fewer.
  if (faster == kNoTail || faster == kInfiniteTail || faster < tail) {
    host.Fail("the tail is %u samples at 96 kHz, %u at the first rate", faster, tail);
  }
}

// The tail covers the ring at its strongest (the loop gain at either end,
// the sweep resting at its lowest, six sections, fully wet): after a loud
// second the input drops to noise at -160 dB, too small to hear but not
// the exact zeros that stop the engine at once; once the tail has passed,
// less than -100 dB is left.
VST3_CHECK(Vst3SamplesTailCoversTheRing, "vst3.samples.tail") {
  const int kBlock = 512;
  for (float feedback : {1.0f, 0.0f}) {
    auto instance = host.Create();
    if (!instance || !instance->Start(SymbolicSampleSizes::kSample64, 44100.0, kBlock)) return;
    // Read after Start, because the tail in samples depends on the rate just set.
    const uint32 tail = instance->Processor()->getTailSamples();
    // Two minutes, or 5292000 samples, is the longest tail this check will render. kInfiniteTail
    // is the largest uint32, so it fails here too.
    if (tail == kNoTail || tail > 44100u * 120u) {
      host.Fail("tail %u", tail);
      return;
    }
    FixedParameterChanges ring;
    // Indexed by parameter id, so the order of the values matters; feedback sits at id 3.
    const float kRing[] = {1.0f, 1.0f, 0.0f, feedback, 1.0f, 0.0f, 0.0f};
    for (ParamID id = 0; id < 7; ++id) ring.Queue(id)->Add(0, kRing[id]);
    std::vector<double> noise = Noise(kBlock, 1.0, 5);
    std::vector<double> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    double* in[] = {l.data(), r.data()};
    double* out[] = {ol.data(), orr.data()};
    // The input is loud for one second, then the tail must pass, then half a second is measured.
    const long long loud = 44100, quietUntil = loud + tail, end = quietUntil + 22050;
    double peak = 0.0;
    for (long long done = 0; done < end; done += kBlock) {
      // The level is chosen for a whole block. The last loud block starts at frame 44032 and ends
      // at 44543, so the quiet lasts 444 samples less than the tail before measuring begins, which
      // makes the check slightly stricter.
      double scale = done < loud ? 0.5 : 1e-8;
      for (int i = 0; i < kBlock; ++i) {
        l[i] = scale * noise[i];
        // The right channel is the left reversed and negated, so the two channels carry different
        // signals at the same level.
        r[i] = -scale * noise[kBlock - 1 - i];
      }
      if (instance->Process64(in, out, kBlock, done == 0 ? &ring : nullptr) != kResultOk) {
        host.Fail("process was refused");
        return;
      }
      for (int i = 0; i < kBlock; ++i) {
        // The tail can end inside a block, so each frame is tested against quietUntil, not just
        // the block's start.
        if (done + i >= quietUntil) peak = std::fmax(peak, std::fmax(std::fabs(ol[i]), std::fabs(orr[i])));
      }
    }
    // 1e-5 is -100 dB, since 20 * log10(1e-5) = -100. The logarithm is reached only with a peak
    // above 0.
    if (peak > 1e-5) {
      host.Fail("Feedback %g: %.1f dB is left after the tail of %u samples", feedback, 20.0 * std::log10(peak), tail);
    }
  }
}

VST3_CHECK(Vst3SamplesSetupIsValidated, "vst3.samples.setup") {
  auto instance = host.Create();
  if (!instance) return;
  // NaN compares false with every number, so a test such as rate <= 0 alone would let it through.
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    int32 size;
    double rate;
    int32 block;
    tresult answer;
  };
  const Case kCases[] = {
      {SymbolicSampleSizes::kSample32, 44100.0, 512, kResultOk},
      {SymbolicSampleSizes::kSample64, 192000.0, 1, kResultOk},
      {SymbolicSampleSizes::kSample32, 8000.0, 65536, kResultOk},
      // Limited to the largest block, not refused.
      {SymbolicSampleSizes::kSample64, 48000.0, 1 << 24, kResultOk},
      {SymbolicSampleSizes::kSample32, 0.0, 512, kResultFalse},
      {SymbolicSampleSizes::kSample32, -44100.0, 512, kResultFalse},
      {SymbolicSampleSizes::kSample32, kNaN, 512, kResultFalse},
      {SymbolicSampleSizes::kSample32, kInf, 512, kResultFalse},
      {SymbolicSampleSizes::kSample32, 44100.0, 0, kResultFalse},
      {SymbolicSampleSizes::kSample32, 44100.0, -512, kResultFalse},
  };
  // One instance takes all the cases in turn, so the refusals come after accepted set-ups and the
  // render below shows what they left behind.
  for (const Case& c : kCases) {
    ProcessSetup setup{ProcessModes::kRealtime, c.size, c.block, c.rate};
    tresult got = instance->Processor()->setupProcessing(setup);
    if (got != c.answer) {
      host.Fail("setupProcessing(%d, %g Hz, block %d) answered %d", c.size, c.rate, c.block, static_cast<int>(got));
    }
  }
  // After the refusals the last good set-up stands and audio runs.
  if (!instance->Start(SymbolicSampleSizes::kSample64, 48000.0, 512)) return;
  std::vector<RenderBlock> blocks(3, RenderBlock{512, {}});
  StereoSignal<double> out;
  RenderVst3(host, *instance, blocks, TestSignal(TotalFrames(blocks)), out);
  if (!WithinFullScale(out.left) || !WithinFullScale(out.right)) host.Fail("output not finite within full scale");
}

// A host may switch the sample size between set-ups of one instance; each
// run sounds as the VST2 callback of that size, on a VST2 instance led
// through the same resets.
VST3_CHECK(Vst3SamplesSizeSwitch, "vst3.samples.switch") {
  auto instance = host.Create();
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!instance || !effect) return;
  // The changes sit in the first block and are sent again in each run, so every run begins with
  // the same two settings.
  std::vector<RenderBlock> blocks = {{512, {{0, 0, 0.75f}, {3, 0, 0.875f}}}, {512, {}}, {333, {}}, {512, {}}};
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  bool first = true;
  // 64, 32 and 64 again covers a switch in both directions and a return to a size used before.
  for (int32 size : {SymbolicSampleSizes::kSample64, SymbolicSampleSizes::kSample32, SymbolicSampleSizes::kSample64}) {
    // The VST2 effect is new before the first run. Later it has to go through a restart to match
    // the VST3 instance's Stop and Start, or its leftover history would show up as a difference.
    if (!first) RestartVst2Reference(host, effect, 44100.0f);
    first = false;
    if (!instance->Start(size, 44100.0, 512)) return;
    int diff = 0;
    if (!CompareWithVst2(host, *instance, effect, size, blocks, signal, diff)) return;
    // kSample32 is 0 and kSample64 is 1, so size itself picks the number printed.
    if (diff >= 0) host.Fail("after switching to %d-bit samples frame %d differs from VST2", size ? 64 : 32, diff);
    instance->Stop();
  }
}

}  // namespace lumeta
