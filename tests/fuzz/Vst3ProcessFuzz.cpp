// Fuzz target: a host's process calls as a script read from the input.
// Each call has a sample size, a frame count (none, negative, or beyond
// what setupProcessing announced), buses with any channel count, null
// tables or channels, in-place buffers, and parameter queues with unknown
// ids, offsets outside the block and values outside 0..1 or NaN. Between
// calls the host may set up, start, stop or rearrange in any order.
// Every buffer, pointer table and bus record is framed by guards that must
// be intact afterwards; inputs must be left as they were; output is finite
// within +-1 or the input passed on untouched; what the plug-in reports
// back names its own parameters with values in 0..1 inside the block.

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/Vst3FuzzHost.h"
#include "tests/support/FixedParameterChanges.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Records.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const int32 kSampleSizes[] = {SymbolicSampleSizes::kSample64, SymbolicSampleSizes::kSample32, 2, -1};
const int32 kFrames[] = {0, 1, 2, 31, 32, 33, 511, 512, 513, 4096, 4097, -1, -512, INT_MIN, 65536, 65537, 70000};
const int32 kChannels[] = {2, 1, 0, 3, -1, 8};
const int32 kBusCounts[] = {1, 0, 2, -1};
const ParamID kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 0x7FFFFFFF, 0xFFFFFFFF};
const double kValues[] = {0.0, 1.0, 0.5, 0.25, 0.75, -0.1, 1.1, kNaN, kInf, -kInf, 1e300, -0.0, 1e-310};
const double kPeaks[] = {0.25, 1.0, 0.0, 1e-310, 4.0, 1e300};
const int32 kMaxBlocks[] = {512, 1, 32, 4096, 65536, 0, -1, 1 << 20};
const double kRates[] = {44100.0, 48000.0, 8000.0, 192000.0, 0.0, -44100.0, kNaN, kInf, 1e-3};

const bool kTrace = std::getenv("LUMETA_FUZZ_TRACE") != nullptr;

constexpr int kGuard = 16;
// Bit patterns no arithmetic makes: quiet NaNs with payloads, one for the
// guards, one for output frames the plug-in has not written.
constexpr std::uint64_t kGuardBits = 0x7FF8A5A5A5A5A5A5ull;
constexpr std::uint64_t kUnwrittenBits = 0x7FF85A5A5A5A5A5Aull;
constexpr std::uint32_t kGuardBits32 = 0x7FC5A5A5u;
constexpr std::uint32_t kUnwrittenBits32 = 0x7FC55A5Au;
const std::uintptr_t kGuardPointer = static_cast<std::uintptr_t>(0x5AA55AA5u);

template <typename Sample>
Sample FromBits(bool guard) {
  Sample s;
  if (sizeof(Sample) == 4) {
    const std::uint32_t bits = guard ? kGuardBits32 : kUnwrittenBits32;
    std::memcpy(&s, &bits, 4);
  } else {
    const std::uint64_t bits = guard ? kGuardBits : kUnwrittenBits;
    std::memcpy(&s, &bits, 8);
  }
  return s;
}

// Bit for bit, NaN payloads included.
template <typename Sample>
bool Same(Sample a, Sample b) {
  using Bits = std::conditional_t<sizeof(Sample) == 4, std::uint32_t, std::uint64_t>;
  Bits x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// One channel of frames between guards.
template <typename Sample>
struct Channel {
  std::vector<Sample> storage;
  Sample* Frames() { return storage.data() + kGuard; }
};

// The buffers of one bus: its channels and their pointer table, both
// guarded. Which pointers are null, and whether a channel is shared with
// another bus (in-place), comes from the script.
template <typename Sample>
struct Bus {
  std::vector<std::unique_ptr<Channel<Sample>>> channels;
  std::vector<Sample*> table;  // kGuard guards, the channels, kGuard guards
  Sample** Table() { return table.data() + kGuard; }
};

template <typename Sample>
struct Call {
  int frames = 0;  // frames each channel holds
  std::vector<Bus<Sample>> inputs, outputs;
  std::vector<AudioBusBuffers> inRecords, outRecords;  // kGuard records each side of the buses
  std::vector<AudioBusBuffers> inCopy, outCopy;
  std::vector<std::vector<Sample>> inputFrames;  // every input channel as it was handed over
};

AudioBusBuffers GuardRecord() {
  AudioBusBuffers r;
  std::memset(&r, 0xA5, sizeof r);
  return r;
}

bool SameRecord(const AudioBusBuffers& a, const AudioBusBuffers& b, bool allowSilenceFlags) {
  return a.numChannels == b.numChannels && a.channelBuffers64 == b.channelBuffers64 &&
         (allowSilenceFlags || a.silenceFlags == b.silenceFlags);
}

template <typename Sample>
void MakeBuses(ByteReader& reader, int count, int frames, bool input, double peak, unsigned& seed,
               std::vector<Bus<Sample>>& buses, std::vector<AudioBusBuffers>& records,
               std::vector<Bus<Sample>>* shareWith) {
  const int made = count > 0 ? count : (count < 0 ? 1 : 0);
  buses.resize(static_cast<std::size_t>(made));
  records.assign(static_cast<std::size_t>(made) + 2 * kGuard, GuardRecord());
  for (int b = 0; b < made; ++b) {
    Bus<Sample>& bus = buses[static_cast<std::size_t>(b)];
    int32 channels = reader.Pick(kChannels);
    if (channels > 8) channels %= 9;  // the table holds what the count says
    const std::uint8_t shape = reader.Byte();
    const int held = channels > 0 ? channels : 0;
    bus.table.assign(static_cast<std::size_t>(held) + 2 * kGuard, reinterpret_cast<Sample*>(kGuardPointer));
    for (int c = 0; c < held; ++c) {
      Sample* framesAt = nullptr;
      const bool share = shareWith && (shape & 0x10) && b < static_cast<int>(shareWith->size()) &&
                         c < static_cast<int>((*shareWith)[static_cast<std::size_t>(b)].channels.size());
      if (share) {
        // In place: the host hands the input's channel as the output.
        framesAt = (*shareWith)[static_cast<std::size_t>(b)].Table()[c];
      } else {
        auto channel = std::make_unique<Channel<Sample>>();
        channel->storage.assign(static_cast<std::size_t>(frames) + 2 * kGuard, FromBits<Sample>(true));
        for (int i = 0; i < frames; ++i) {
          if (input) {
            seed = seed * 1664525u + 1013904223u;  // Numerical Recipes' LCG
            channel->Frames()[i] = static_cast<Sample>((static_cast<double>(seed) / 4294967296.0 * 2.0 - 1.0) * peak);
          } else {
            channel->Frames()[i] = FromBits<Sample>(false);
          }
        }
        framesAt = channel->Frames();
        bus.channels.push_back(std::move(channel));
      }
      // A careless host's null channel.
      if ((shape & 0x20) && c == (shape & 1)) framesAt = nullptr;
      bus.Table()[c] = framesAt;
    }
    AudioBusBuffers& record = records[kGuard + static_cast<std::size_t>(b)];
    std::memset(&record, 0, sizeof record);
    record.numChannels = channels;
    record.silenceFlags = shape & 0x40 ? ~0ull : 0;
    record.channelBuffers64 = nullptr;
    if (!(shape & 0x80)) {
      if (sizeof(Sample) == 4) {
        record.channelBuffers32 = reinterpret_cast<Sample32**>(bus.Table());
      } else {
        record.channelBuffers64 = reinterpret_cast<Sample64**>(bus.Table());
      }
    }
  }
}

void MakeChanges(ByteReader& reader, int frames, FixedParameterChanges& changes) {
  changes.Clear();
  const int queues = reader.Byte() % 6;
  for (int q = 0; q < queues; ++q) {
    const ParamID id = reader.Pick(kIds);
    const std::uint8_t shape = reader.Byte();
    FixedParamValueQueue* queue = shape & 0x80 ? changes.AnotherQueue(id) : changes.Queue(id);
    if (!queue) break;
    const int points = shape % 6;
    const int32 offsets[] = {0, 1, -1, frames / 2, frames - 1, frames, frames + 1, INT_MIN, INT_MAX};
    for (int p = 0; p < points; ++p) queue->Add(reader.Pick(offsets), reader.Pick(kValues));
    // A count that claims more points than getPoint gives.
    if (shape & 0x40) queue->ClaimCount(points + (shape >> 3) % 4 + 1);
  }
  const std::uint8_t nulls = reader.Byte();
  if (nulls & 0x80) changes.NullQueueAt(nulls % 4);
}

template <typename Sample>
bool Sane(Sample out, Sample in) {
  // At Mix 0 the plug-in passes the host's samples on untouched, whatever
  // they are; anything it computes itself is finite within full scale.
  return std::fabs(static_cast<double>(out)) <= 1.0 || Same(out, in);
}

template <typename Sample>
void CheckCall(Call<Sample>& call, int32 numSamples, bool audio, bool mono) {
  // Guards of the records, the tables and the channels; the records the
  // plug-in may mark with silence flags only.
  for (int side = 0; side < 2; ++side) {
    std::vector<AudioBusBuffers>& records = side ? call.outRecords : call.inRecords;
    std::vector<AudioBusBuffers>& copy = side ? call.outCopy : call.inCopy;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const bool bus = i >= static_cast<std::size_t>(kGuard) && i < records.size() - kGuard;
      if (!SameRecord(records[i], copy[i], bus && side == 1))
        FuzzHost::Broken("a bus record was overwritten", static_cast<long>(i));
    }
    std::vector<Bus<Sample>>& buses = side ? call.outputs : call.inputs;
    for (Bus<Sample>& bus : buses) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(kGuard); ++i) {
        if (bus.table[i] != reinterpret_cast<Sample*>(kGuardPointer) ||
            bus.table[bus.table.size() - 1 - i] != reinterpret_cast<Sample*>(kGuardPointer)) {
          FuzzHost::Broken("written around a channel table");
        }
      }
      for (auto& channel : bus.channels) {
        for (int i = 0; i < kGuard; ++i) {
          if (!Same(channel->storage[static_cast<std::size_t>(i)], FromBits<Sample>(true)) ||
              !Same(channel->storage[channel->storage.size() - 1 - static_cast<std::size_t>(i)],
                    FromBits<Sample>(true))) {
            FuzzHost::Broken("written outside a channel's frames", side);
          }
        }
      }
    }
  }
  // Inputs as they were, unless the host shared them with an output.
  std::size_t k = 0;
  for (Bus<Sample>& bus : call.inputs) {
    for (auto& channel : bus.channels) {
      const std::vector<Sample>& was = call.inputFrames[k++];
      bool shared = false;
      for (Bus<Sample>& out : call.outputs) {
        for (std::size_t t = kGuard; t + kGuard < out.table.size(); ++t)
          shared = shared || out.table[t] == channel->Frames();
      }
      if (shared) continue;
      for (int i = 0; i < call.frames; ++i) {
        if (!Same(channel->Frames()[i], was[static_cast<std::size_t>(i)])) FuzzHost::Broken("an input was written", i);
      }
    }
  }
  // The main output's connected channels.
  if (call.outputs.empty() || call.outRecords[kGuard].channelBuffers64 == nullptr) return;
  Bus<Sample>& out = call.outputs[0];
  const int channels = call.outRecords[kGuard].numChannels;
  const bool inputBus = !call.inputs.empty() && call.inRecords[kGuard].channelBuffers64 != nullptr;
  for (int c = 0; c < channels && c < 2; ++c) {
    Sample* frames = out.Table()[c];
    if (!frames) continue;
    Sample* in = nullptr;
    if (inputBus && c < call.inRecords[kGuard].numChannels) in = call.inputs[0].Table()[c];
    // What the input channel held, and (for an output written in place of
    // an input) what this channel held before the call.
    const Sample* inWas = nullptr;
    const Sample* before = nullptr;
    std::size_t k2 = 0;
    for (Bus<Sample>& bus : call.inputs) {
      for (auto& channel : bus.channels) {
        if (channel->Frames() == in) inWas = call.inputFrames[k2].data();
        if (channel->Frames() == frames) before = call.inputFrames[k2].data();
        ++k2;
      }
    }
    for (int i = 0; i < call.frames; ++i) {
      const Sample got = frames[i];
      const Sample untouched = before ? before[i] : FromBits<Sample>(false);
      if (numSamples <= 0 || !audio) {
        if (!Same(got, untouched)) FuzzHost::Broken("audio touched in a call without audio", i);
        continue;
      }
      // The right channel of a mono arrangement is not connected: written
      // or not, it holds nothing insane.
      if (mono && c == 1 && Same(got, untouched)) continue;
      if (!Sane(got, inWas ? inWas[i] : Sample(0))) FuzzHost::Broken("output not finite within +-1", i);
    }
  }
}

void CheckReported(FixedParameterChanges& reported, int32 numSamples) {
  const int last = numSamples > 0 ? numSamples : 0;
  for (int q = 0; q < reported.Count(); ++q) {
    FixedParamValueQueue& queue = reported.At(q);
    if (queue.getParameterId() >= static_cast<ParamID>(Vst3FuzzHost::kParameterCount)) {
      FuzzHost::Broken("a change reported for an unknown id", static_cast<long>(queue.getParameterId()));
    }
    for (int p = 0; p < queue.Count(); ++p) {
      if (queue.Offset(p) < 0 || queue.Offset(p) > last)
        FuzzHost::Broken("a change reported outside the block", queue.Offset(p));
      if (!(queue.Value(p) >= 0.0 && queue.Value(p) <= 1.0)) FuzzHost::Broken("a change reported outside 0..1");
    }
  }
}

template <typename Sample>
void Process(Vst3FuzzHost& host, ByteReader& reader, int32 sampleSize, bool mono) {
  int32 numSamples = reader.Pick(kFrames);
  // A host's buffers hold numSamples frames; raw counts stay within what
  // a fuzzing run can allocate and fill.
  if (numSamples > 70000) numSamples %= 4200;
  // The records the host hands over are as many as it says.
  int32 numInputs = reader.Pick(kBusCounts);
  int32 numOutputs = reader.Pick(kBusCounts);
  if (numInputs > 4) numInputs %= 5;
  if (numOutputs > 4) numOutputs %= 5;
  const double peak = reader.Pick(kPeaks);
  const std::uint8_t shape = reader.Byte();
  if (kTrace) {
    std::fprintf(stderr, "process size %d frames %d buses %d/%d peak %g shape %02x\n", static_cast<int>(sampleSize),
                 static_cast<int>(numSamples), static_cast<int>(numInputs), static_cast<int>(numOutputs), peak, shape);
  }
  static unsigned seed = 1;
  Call<Sample> call;
  call.frames = numSamples > 0 ? numSamples : 0;
  MakeBuses<Sample>(reader, numInputs, call.frames, true, peak, seed, call.inputs, call.inRecords, nullptr);
  MakeBuses<Sample>(reader, numOutputs, call.frames, false, peak, seed, call.outputs, call.outRecords, &call.inputs);
  call.inCopy = call.inRecords;
  call.outCopy = call.outRecords;
  for (Bus<Sample>& bus : call.inputs) {
    for (auto& channel : bus.channels)
      call.inputFrames.emplace_back(channel->Frames(), channel->Frames() + call.frames);
  }
  static FixedParameterChanges changes;
  static FixedParameterChanges reported(FixedParameterChanges::SameOffset::kKeep);
  MakeChanges(reader, call.frames, changes);
  reported.Clear();

  ProcessData data{};
  data.processMode = shape & 3;
  data.symbolicSampleSize = sampleSize;
  data.numSamples = numSamples;
  data.numInputs = numInputs;
  data.numOutputs = numOutputs;
  data.inputs = shape & 0x04 ? nullptr : call.inRecords.data() + kGuard;
  data.outputs = shape & 0x08 ? nullptr : call.outRecords.data() + kGuard;
  data.inputParameterChanges = shape & 0x10 ? nullptr : &changes;
  data.outputParameterChanges = shape & 0x20 ? nullptr : &reported;
  const bool validSize = sampleSize == SymbolicSampleSizes::kSample32 || sampleSize == SymbolicSampleSizes::kSample64;
  // A call renders only with both buses, their channels and their tables;
  // any other call delivers parameter changes and leaves every buffer alone.
  const bool audio = validSize && numSamples > 0 && data.inputs && data.outputs && numInputs >= 1 &&
                     numOutputs >= 1 && data.inputs->numChannels >= 1 && data.outputs->numChannels >= 1 &&
                     data.inputs->channelBuffers64 && data.outputs->channelBuffers64;
  host.Processor()->process(data);
  if (data.outputs == nullptr || numOutputs < 1) {
    // No output buses were handed over; none may be touched.
    for (std::size_t i = 0; i < call.outRecords.size(); ++i) {
      if (!SameRecord(call.outRecords[i], call.outCopy[i], false))
        FuzzHost::Broken("an output record not handed over was written");
    }
    call.outputs.clear();
  }
  if (data.inputs == nullptr || numInputs < 1)
    call.inRecords[kGuard].channelBuffers64 = nullptr, call.inCopy = call.inRecords;
  CheckCall(call, numSamples, audio, mono);
  CheckReported(reported, numSamples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader reader(data, size);
  Vst3FuzzHost host;
  bool mono = false;
  for (int step = 0; step < 32 && !reader.Empty(); ++step) {
    const std::uint8_t action = reader.Byte() % 8;
    if (action < 5) {
      const int32 sampleSize = reader.Pick(kSampleSizes);
      if (sampleSize == SymbolicSampleSizes::kSample32) {
        Process<float>(host, reader, sampleSize, mono);
      } else {
        Process<double>(host, reader, sampleSize, mono);
      }
    } else if (action == 5) {
      ProcessSetup setup{ProcessModes::kRealtime, reader.Pick(kSampleSizes), reader.Pick(kMaxBlocks),
                         reader.Pick(kRates)};
      if (kTrace) {
        std::fprintf(stderr, "setupProcessing size %d block %d rate %g\n", static_cast<int>(setup.symbolicSampleSize),
                     static_cast<int>(setup.maxSamplesPerBlock), setup.sampleRate);
      }
      host.Processor()->setupProcessing(setup);
    } else if (action == 6) {
      const std::uint8_t state = reader.Byte();
      if (kTrace) std::fprintf(stderr, "setActive/setProcessing %02x\n", state);
      if (state & 2) {
        host.Processor()->setProcessing(state & 1);
      } else {
        host.Component()->setActive(state & 1);
      }
    } else {
      const SpeakerArrangement kinds[] = {SpeakerArrangements::kStereo, SpeakerArrangements::kMono,
                                          SpeakerArrangements::kEmpty, 0x3F};
      SpeakerArrangement in = kinds[reader.Byte() % 4];
      SpeakerArrangement out = kinds[reader.Byte() % 4];
      if (kTrace)
        std::fprintf(stderr, "setBusArrangements %llx %llx\n", static_cast<unsigned long long>(in),
                     static_cast<unsigned long long>(out));
      if (host.Processor()->setBusArrangements(&in, 1, &out, 1) == kResultTrue) mono = in == SpeakerArrangements::kMono;
    }
    host.CheckInvariants();
  }
  return 0;
}

}  // namespace lumeta
