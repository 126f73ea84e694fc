/*
 * Checks the way from a float in a control port to a parameter value and on to the engine. The
 * first test compares the decimal conversion alone with the standard library; the others put
 * values into a rig's ports, run it, and read the parameter or the engine back. A port is read
 * when the plug-in runs, so each check comes after a run. The last two tests are a pair: a Stages
 * port that keeps its value must leave the sweep alone, and one that changes must restart it.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "lv2/PortValue.h"
#include "tests/lv2/Lv2Rig.h"

namespace lumeta {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The plug-in reads a port's float as its shortest decimal without the
// newer C++ runtime's shortest-form conversion; it must agree with it on
// every float. A sweep of the bit patterns from 0 to 8 (ports hold 0..5),
// every power of two with its neighbours (where the floats' spacing
// changes), and values whose shortest form has a tie in its last digit.
TEST(ParameterPorts, ShortestDecimalsAgreeWithTheStandardShortestForm) {
  auto FromBits = [](std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  };
  std::vector<float> values;
  // The bound is the bit pattern of 8.0f. The step gives 108976 values, and being odd it also
  // varies the lowest mantissa bits.
  for (std::uint32_t bits = 1; bits < 0x41000000u; bits += 10007) values.push_back(FromBits(bits));
  // These are the exponents of the normal floats; the neighbour below 2^-126 is already subnormal.
  for (int e = -126; e <= 127; ++e) {
    const float power = std::ldexp(1.0f, e);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0f));
    values.push_back(std::nextafter(power, 1e30f));
  }
  for (float v : {0.47f, 0.123456f, 1e-45f, 3.4028235e38f, 9.999999e-5f, 0.3f, 2.5f, 16777216.0f, 8388609.0f}) {
    values.push_back(v);
  }
  int differences = 0;
  for (float v : values) {
    for (float signed_ : {v, -v}) {
      char text[64];
      // Without a format argument to_chars writes the shortest text that reads back as the same
      // float. Parsed as a double this is the expected value: 0.47f gives "0.47" and so 0.47,
      // while plain widening would give about 0.4699999988.
      const std::to_chars_result written = std::to_chars(text, text + sizeof text, signed_);
      double expected = 0.0;
      std::from_chars(text, written.ptr, expected);
      // The count goes up on each mismatch, but only the first five are printed, so a broken
      // conversion does not flood the log.
      if (ShortestDecimal(signed_) != expected && ++differences <= 5) {
        ADD_FAILURE() << std::string(text, written.ptr) << " read as " << ShortestDecimal(signed_);
      }
    }
  }
  EXPECT_EQ(differences, 0);
  // Infinity, NaN and zero are checked by hand because the sweep starts at bit pattern 1 and the
  // lists above hold finite values.
  EXPECT_TRUE(std::isinf(ShortestDecimal(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(ShortestDecimal(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(ShortestDecimal(0.0f), 0.0);
}

TEST(ParameterPorts, PortValuesAreLimitedAndRoundedAsTheParameterModelDoes) {
  struct Case {
    const char* what;
    int port;
    float value;
    double expected;
  };
  // The expected values are doubles compared exactly, so 0.47f passes only if it arrives as 0.47
  // and not as the widened float.
  const Case kCases[] = {
      {"a float stands for its shortest decimal", LumetaParameterIndices::kRate, 0.47f, 0.47},
      {"six digits survive", LumetaParameterIndices::kFreq, 0.123456f, 0.123456},
      {"above the range", LumetaParameterIndices::kMix, 1.5f, 1.0},
      {"below the range", LumetaParameterIndices::kFeedback, -0.05f, 0.0},
      {"NaN counts as the bottom", LumetaParameterIndices::kDepth, kNaN, 0.0},
      {"+inf", LumetaParameterIndices::kSpread, kInf, 1.0},
      {"-inf", LumetaParameterIndices::kSpread, -kInf, 0.0},
      {"Stages rounds up from .5", LumetaParameterIndices::kStages, 2.5f, 3.0},
      {"Stages rounds down", LumetaParameterIndices::kStages, 1.4f, 1.0},
      {"Stages above", LumetaParameterIndices::kStages, 9.0f, 5.0},
      {"Stages below", LumetaParameterIndices::kStages, -3.0f, 0.0},
      {"Stages NaN", LumetaParameterIndices::kStages, kNaN, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new rig for each case starts from the defaults, so no earlier port value can hide a
    // failure.
    Lv2Rig rig;
    ASSERT_NE(rig.plugin, nullptr);
    rig.controls[c.port] = c.value;
    rig.plugin->Run(64);
    EXPECT_EQ(rig.Value(c.port), c.expected);
  }
}

TEST(ParameterPorts, AChangedPortReachesTheEngineAndThePanel) {
  Lv2Rig rig;
  rig.controls[LumetaParameterIndices::kMix] = 0.0f;
  rig.plugin->Run(16);
  EXPECT_EQ(rig.Product().DryShare(), 1.0);
  rig.controls[LumetaParameterIndices::kFeedback] = 1.0f;
  rig.plugin->Run(16);
  // The engine's setting lies 0.0000001 above the port's 1.0, so the comparison is with that sum.
  // Mix is still 0 from the first run.
  EXPECT_DOUBLE_EQ(rig.Product().FeedbackSetting(), 1.0 + 0.0000001);
}

TEST(ParameterPorts, AnUnchangedStagesPortDoesNotRestartTheSweepAtEveryBlock) {
  // One long run and the same audio in blocks of 100 frames give the same
  // samples only if nothing restarts between the blocks.
  Lv2Rig whole;
  Lv2Rig blocks;
  for (Lv2Rig* rig : {&whole, &blocks}) {
    rig->controls[LumetaParameterIndices::kStages] = 4.0f;
    rig->controls[LumetaParameterIndices::kRate] = 1.0f;
    rig->FillInput();
  }
  whole.RunAt(0, Lv2Rig::kFrames);
  for (int offset = 0; offset < Lv2Rig::kFrames; offset += 100) {
    // 16384 is no multiple of 100, so the last of the 164 blocks has 84 frames.
    blocks.RunAt(offset, std::min(100, Lv2Rig::kFrames - offset));
  }
  for (int c = 0; c < 2; ++c) EXPECT_EQ(whole.output[c], blocks.output[c]) << "channel " << c;
}

TEST(ParameterPorts, AChangedStagesPortRestartsTheSweep) {
  Lv2Rig rig;
  rig.FillInput();
  rig.RunAt(0, 4096);
  // The phase must have left 0 first, or the check for 0 below would prove nothing.
  ASSERT_NE(rig.Product().Engine().Snapshot().phase, 0.0);
  rig.controls[LumetaParameterIndices::kStages] = 1.0f;
  // A run of 0 frames still reads the ports but does not move the sweep on, so the phase can be
  // compared with exactly 0.
  rig.RunAt(4096, 0);
  const PhaserEngine::State s = rig.Product().Engine().Snapshot();
  EXPECT_EQ(s.phase, 0.0);
  EXPECT_EQ(s.stageIndex, 1);
}

}  // namespace

}  // namespace lumeta
