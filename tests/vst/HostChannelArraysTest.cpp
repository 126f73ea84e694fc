#include "tests/vst/HostRecorder.h"
#include "tests/vst/PassThroughPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumeta {

// Hosts index their block arrays by channel and may pass more entries than
// the plug-in has channels; whichever channels are connected, each one must
// meet its own host block, on every processing path and in every piece of a
// call longer than the block size.

namespace {

constexpr int kChannels = 3;
constexpr int kHostEntries = 5;  // two more than the plug-in's channels
constexpr int kBlock = 100;
constexpr int kFrames = 1250;   // past a scratch buffer's whole allocation, in 13 pieces
constexpr double kPrior = 0.5;  // what the host's output blocks hold before the call
constexpr double kStray = 9.0;  // input entries past the channels hold this

enum class Path { FloatReplacing, FloatAccumulating, DoubleReplacing };

struct Case {
  const char* name;
  bool inputs[kChannels];
  bool outputs[kChannels];
};

constexpr Case kCases[] = {
    {"all connected", {true, true, true}, {true, true, true}},
    {"last input off", {true, true, false}, {true, true, true}},
    {"first input off", {false, true, true}, {true, true, true}},
    {"middle input off", {true, false, true}, {true, true, true}},
    {"no input", {false, false, false}, {true, true, true}},
    {"first output off", {true, true, true}, {false, true, true}},
    {"middle output off", {true, true, true}, {true, false, true}},
    {"holes on both sides", {false, true, false}, {true, false, true}},
};

double InputSample(int entry, int frame) { return entry < kChannels ? 0.125 * (entry + 1) + 0.0001 * frame : kStray; }

template <typename Sample>
struct HostBlocks {
  std::vector<std::vector<Sample>> in, out;
  Sample* inPointers[kHostEntries];
  Sample* outPointers[kHostEntries];

  HostBlocks() : in(kHostEntries, std::vector<Sample>(kFrames)), out(kHostEntries, std::vector<Sample>(kFrames)) {
    for (int e = 0; e < kHostEntries; ++e) {
      for (int k = 0; k < kFrames; ++k) {
        in[e][k] = static_cast<Sample>(InputSample(e, k));
        out[e][k] = static_cast<Sample>(kPrior);
      }
      inPointers[e] = in[e].data();
      outPointers[e] = out[e].data();
    }
  }
};

// What a pass-through plug-in leaves in host output entry e at frame k.
template <typename Sample>
Sample Expected(const Case& c, Path path, int e, int k) {
  const Sample prior = static_cast<Sample>(kPrior);
  if (e >= kChannels || !c.outputs[e]) return prior;  // a block nobody may write
  const Sample through = c.inputs[e] ? static_cast<Sample>(InputSample(e, k)) : Sample(0);
  return path == Path::FloatAccumulating ? static_cast<Sample>(through + prior) : through;
}

template <typename Sample>
void Render(AEffect* effect, Path path, HostBlocks<Sample>& blocks);

template <>
void Render<float>(AEffect* effect, Path path, HostBlocks<float>& blocks) {
  auto callback = path == Path::FloatAccumulating ? effect->process : effect->processReplacing;
  callback(effect, blocks.inPointers, blocks.outPointers, kFrames);
}

template <>
void Render<double>(AEffect* effect, Path, HostBlocks<double>& blocks) {
  effect->processDoubleReplacing(effect, blocks.inPointers, blocks.outPointers, kFrames);
}

template <typename Sample>
void CheckPath(const Case& c, Path path) {
  HostRecorder host;
  PassThroughPlugin* plugin = new PassThroughPlugin(&HostRecorder::Callback, "3-3");
  AEffect* effect = plugin->EffectRecord();
  effect->user = &host;
  effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  for (int i = 0; i < kChannels; ++i) {
    plugin->SetInputsConnected(i, 1, c.inputs[i]);
    plugin->SetOutputsConnected(i, 1, c.outputs[i]);
  }
  HostBlocks<Sample> blocks;
  // Twice, so a channel's scratch left over from the first call is also seen.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    for (int e = 0; e < kHostEntries; ++e) std::fill(blocks.out[e].begin(), blocks.out[e].end(), Sample(kPrior));
    Render(effect, path, blocks);
    for (int e = 0; e < kHostEntries; ++e) {
      int wrong = 0;
      for (int k = 0; k < kFrames; ++k) wrong += blocks.out[e][k] != Expected<Sample>(c, path, e, k);
      EXPECT_EQ(wrong, 0) << "host output entry " << e << ", first frame holds " << blocks.out[e][0];
      for (int k = 0; k < kFrames; ++k) {
        if (blocks.in[e][k] != static_cast<Sample>(InputSample(e, k))) {
          ADD_FAILURE() << "host input entry " << e << " was written";
          break;
        }
      }
    }
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(HostChannelArrays, EveryConnectedChannelMeetsTheHostBlockOfItsOwnIndex) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("processReplacing");
      CheckPath<float>(c, Path::FloatReplacing);
    }
    {
      SCOPED_TRACE("process");
      CheckPath<float>(c, Path::FloatAccumulating);
    }
    {
      SCOPED_TRACE("processDoubleReplacing");
      CheckPath<double>(c, Path::DoubleReplacing);
    }
  }
}

// A host may size its arrays by the channels it connected; an entry past
// them is never read (the arrays are on the heap so that a sanitizer run
// sees such a read).
TEST(HostChannelArrays, ArraysOnlyAsLongAsTheConnectedChannelsAreEnough) {
  HostRecorder host;
  PassThroughPlugin* plugin = new PassThroughPlugin(&HostRecorder::Callback, "3-3");
  AEffect* effect = plugin->EffectRecord();
  effect->user = &host;
  plugin->SetInputsConnected(2, 1, false);
  plugin->SetOutputsConnected(2, 1, false);
  std::vector<float> f(16, 0.25f);
  std::vector<std::vector<float>> fo(2, std::vector<float>(16));
  std::vector<double> d(16, 0.5);
  std::vector<std::vector<double>> dout(2, std::vector<double>(16));
  std::vector<float*> fin = {f.data(), f.data()}, fout = {fo[0].data(), fo[1].data()};
  std::vector<double*> din = {d.data(), d.data()}, ddout = {dout[0].data(), dout[1].data()};
  effect->processReplacing(effect, fin.data(), fout.data(), 16);
  EXPECT_EQ(fo[1], f);
  effect->process(effect, fin.data(), fout.data(), 16);
  EXPECT_EQ(fo[1], std::vector<float>(16, 0.5f));
  effect->processDoubleReplacing(effect, din.data(), ddout.data(), 16);
  EXPECT_EQ(dout[1], d);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace

}  // namespace lumeta
