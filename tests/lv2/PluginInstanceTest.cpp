/*
 * Checks an instance's life and its handling of buffers: creation, block lengths, odd ways of
 * connecting and running, deactivation and options set later. Several tests run two rigs on the
 * same input, one plainly and one with the variation under test, and demand identical samples.
 * This shows a lost or reset filter state as well as a wrong sample. Tests with connections of
 * their own call Run directly, because the rig's RunAt would connect the audio ports anew.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "tests/lv2/Lv2Rig.h"

namespace lumeta {

namespace {

TEST(PluginInstance, UnusableRatesCreateNoInstance) {
  // NaN and infinity are listed beside 0 and a negative rate because a simple comparison with 0
  // would let infinity through.
  const double kRates[] = {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double rate : kRates) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(ILv2Plugin::Create(LumetaLv2Product(), rate, nullptr), nullptr);
  }
  // This instance is made without a rig, so the test owns it and deletes it; it is never connected
  // or activated.
  ILv2Plugin* bare = ILv2Plugin::Create(LumetaLv2Product(), 48000.0, nullptr);
  ASSERT_NE(bare, nullptr);  // no features at all is fine
  EXPECT_EQ(bare->Effect().SampleRate(), 48000.0);
  delete bare;
}

TEST(PluginInstance, TheAnnouncedBlockLengthSizesThePiecesWithinLimits) {
  struct Case {
    int announced;
    int block;
  };
  // An announcement of 0 means the rig passes no option value, which gives the default. 8 is
  // raised to the lower limit and 1048576 is cut to the upper one.
  const Case kCases[] = {
      {0, ILv2Plugin::kDefaultBlock}, {256, 256}, {8, ILv2Plugin::kMinBlock}, {1 << 20, ILv2Plugin::kMaxBlock}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.announced);
    Lv2Rig rig(44100.0, c.announced);
    EXPECT_EQ(rig.plugin->Effect().BlockFrames(), c.block);
  }
}

TEST(PluginInstance, AnyFrameCountGivesTheSameAudioAsOneLongRun) {
  // 0 frames, odd counts and counts far above the announced maximum of 64.
  const int kCounts[] = {0, 1, 63, 64, 65, 0, 1000, 5000, 7};
  Lv2Rig whole(44100.0, 64);
  Lv2Rig pieces(44100.0, 64);
  whole.FillInput();
  pieces.FillInput();
  int total = 0;
  // The counts add up to 6200, which must stay within kFrames. The second 0 falls between two runs
  // with sound, where a disturbed state would show in what follows.
  for (int n : kCounts) {
    pieces.RunAt(total, n);
    total += n;
  }
  whole.RunAt(0, total);
  for (int c = 0; c < 2; ++c) {
    std::vector<float> a(whole.output[c].begin(), whole.output[c].begin() + total);
    std::vector<float> b(pieces.output[c].begin(), pieces.output[c].begin() + total);
    EXPECT_EQ(a, b) << "channel " << c;
  }
}

TEST(PluginInstance, RunningNoFramesTouchesNoSample) {
  Lv2Rig rig;
  rig.FillInput();
  // assign with the same size keeps the vector's memory, so the port connected by the constructor
  // still points at it.
  rig.output[0].assign(Lv2Rig::kFrames, 7.0f);
  rig.plugin->Run(0);
  EXPECT_EQ(rig.output[0][0], 7.0f);
  EXPECT_EQ(rig.Product().IndicatorCountdown(), 0.0);  // the engine did not run
}

TEST(PluginInstance, InPlaceBuffersGiveTheSameAudio) {
  Lv2Rig separate;
  Lv2Rig inPlace;
  separate.FillInput();
  inPlace.FillInput();
  separate.RunAt(0, 3000);
  for (int c = 0; c < 2; ++c) {
    inPlace.plugin->ConnectPort(static_cast<std::uint32_t>(8 + c), inPlace.input[c].data());
    // Input and output share one address, so the result replaces the signal in input and is read
    // from there below. Output written before the input at the same place was read would change
    // the audio.
    inPlace.plugin->ConnectPort(static_cast<std::uint32_t>(10 + c), inPlace.input[c].data());
  }
  inPlace.plugin->Run(3000);
  for (int c = 0; c < 2; ++c) {
    std::vector<float> a(separate.output[c].begin(), separate.output[c].begin() + 3000);
    std::vector<float> b(inPlace.input[c].begin(), inPlace.input[c].begin() + 3000);
    EXPECT_EQ(a, b);
  }
}

TEST(PluginInstance, UnconnectedPortsAreSilenceOrIgnored) {
  Lv2Rig rig;
  rig.FillInput();
  rig.plugin->ConnectPort(8, nullptr);      // left input: read as silence
  rig.plugin->ConnectPort(11, nullptr);     // right output: not written
  rig.plugin->ConnectPort(0, nullptr);      // Mix: keeps its value
  rig.plugin->ConnectPort(7, nullptr);      // the meter: not written
  rig.plugin->ConnectPort(99, &rig.meter);  // no such port
  rig.plugin->Run(2048);
  // The rig had connected all ports with the defaults before; 0.5 is Mix's default, kept although
  // port 0 now has no address.
  EXPECT_EQ(rig.Value(LumetaParameterIndices::kMix), 0.5);
  for (float v : rig.output[0]) ASSERT_TRUE(std::isfinite(v));
}

TEST(PluginInstance, DeactivatingClearsTheFiltersLikeASuspend) {
  Lv2Rig rig;
  rig.controls[LumetaParameterIndices::kFeedback] = 1.0f;
  rig.FillInput();
  rig.RunAt(0, 4096);
  // Silence after a signal still rings through the feedback...
  std::fill(rig.input[0].begin() + 4096, rig.input[0].end(), 0.0f);
  // From frame 4096 on the input is practically silent, so whatever is loud there comes from the
  // filters' memory.
  std::fill(rig.input[1].begin() + 4096, rig.input[1].end(), 1e-9f);
  rig.RunAt(4096, 64);
  EXPECT_GT(std::fabs(rig.output[0][4096 + 63]), 1e-6f);
  // ...but not after a deactivation.
  rig.plugin->Deactivate();
  rig.plugin->Activate();
  // The next 64 frames have the same near-silent input as the run before, and the same limit of
  // 1e-6 now has to hold from the other side.
  rig.RunAt(4160, 64);
  EXPECT_LT(std::fabs(rig.output[0][4160 + 63]), 1e-6f);
}

TEST(PluginInstance, ARateOptionRestartsTheEngineAtTheNewRate) {
  Lv2Rig rig;
  double rate = 96000.0;
  // Urid uses the map the plug-in was given, so both sides have the same number for a URI. The
  // value goes by pointer, which lets the test swap it below.
  LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, rig.Urid(LV2_PARAMETERS__sampleRate), sizeof(double),
                                   rig.Urid(LV2_ATOM__Double), &rate},
                                  {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  EXPECT_EQ(rig.plugin->SetOptions(options), static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS));
  EXPECT_EQ(rig.plugin->Effect().SampleRate(), 96000.0);
  EXPECT_EQ(rig.Product().Engine().SampleRate(), 96000.0);
  double bad = std::numeric_limits<double>::quiet_NaN();
  options[0].value = &bad;
  // A rate that cannot be used leaves the engine at the last good one.
  rig.plugin->SetOptions(options);
  EXPECT_EQ(rig.Product().Engine().SampleRate(), 96000.0);
}

TEST(PluginInstance, ABlockOptionResizesThePiecesAndKeepsTheSound) {
  Lv2Rig changed(44100.0, 512);
  Lv2Rig kept(44100.0, 512);
  changed.FillInput();
  kept.FillInput();
  // The first 3000 frames fill the filters and move the sweep, so a reset by the option would
  // change the samples after it.
  changed.RunAt(0, 3000);
  kept.RunAt(0, 3000);
  std::int32_t block = 128;
  LV2_Options_Option options[] = {{LV2_OPTIONS_INSTANCE, 0, changed.Urid(LV2_BUF_SIZE__maxBlockLength), sizeof block,
                                   changed.Urid(LV2_ATOM__Int), &block},
                                  {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
  changed.plugin->SetOptions(options);
  EXPECT_EQ(changed.plugin->Effect().BlockFrames(), 128);
  // The block length only sizes the pieces: no reset, the same samples.
  changed.RunAt(3000, 3000);
  kept.RunAt(3000, 3000);
  for (int c = 0; c < 2; ++c) EXPECT_EQ(changed.output[c], kept.output[c]);
}

TEST(PluginInstance, TheMeterCarriesTheSweptFrequencyBar) {
  Lv2Rig rig;
  rig.controls[LumetaParameterIndices::kRate] = 1.0f;
  rig.FillInput();
  std::set<float> seen;
  for (int offset = 0; offset + 512 <= Lv2Rig::kFrames; offset += 512) {
    rig.RunAt(offset, 512);
    EXPECT_EQ(rig.meter, static_cast<float>(rig.Product().IndicatorValue()));
    ASSERT_GE(rig.meter, 0.0f);
    ASSERT_LE(rig.meter, 1.0f);
    seen.insert(rig.meter);
  }
  // 16384 frames hold eight such refreshes, so five different values leave some room.
  EXPECT_GE(seen.size(), 5u);  // refreshed every 2048 frames while it sweeps
  // Mix 0 bypasses: the bar stands still.
  rig.controls[LumetaParameterIndices::kMix] = 0.0f;
  // This run lets the plug-in take in the new Mix. The 8192 frames after it span four refresh
  // periods, in which a moving bar would show.
  rig.RunAt(0, 4096);
  float still = rig.meter;
  rig.RunAt(4096, 8192);
  EXPECT_EQ(rig.meter, still);
}

}  // namespace

}  // namespace lumeta
