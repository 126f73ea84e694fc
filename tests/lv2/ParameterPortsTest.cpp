#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/lv2/Lv2Rig.h"

namespace lumeta {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ParameterPorts, PortValuesAreLimitedAndRoundedAsTheParameterModelDoes) {
  struct Case {
    const char* what;
    int port;
    float value;
    double expected;
  };
  const Case kCases[] = {
      {"a float stands for its shortest decimal", Lumeta::kRate, 0.47f, 0.47},
      {"six digits survive", Lumeta::kFreq, 0.123456f, 0.123456},
      {"above the range", Lumeta::kMix, 1.5f, 1.0},
      {"below the range", Lumeta::kFeedback, -0.05f, 0.0},
      {"NaN counts as the bottom", Lumeta::kDepth, kNaN, 0.0},
      {"+inf", Lumeta::kSpread, kInf, 1.0},
      {"-inf", Lumeta::kSpread, -kInf, 0.0},
      {"Stages rounds up from .5", Lumeta::kStages, 2.5f, 3.0},
      {"Stages rounds down", Lumeta::kStages, 1.4f, 1.0},
      {"Stages above", Lumeta::kStages, 9.0f, 5.0},
      {"Stages below", Lumeta::kStages, -3.0f, 0.0},
      {"Stages NaN", Lumeta::kStages, kNaN, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Lv2Rig rig;
    ASSERT_NE(rig.plugin, nullptr);
    rig.controls[c.port] = c.value;
    rig.plugin->Run(64);
    EXPECT_EQ(rig.Value(c.port), c.expected);
  }
}

TEST(ParameterPorts, AChangedPortReachesTheEngineAndThePanel) {
  Lv2Rig rig;
  rig.controls[Lumeta::kMix] = 0.0f;
  rig.plugin->Run(16);
  EXPECT_EQ(rig.Product().DryShare(), 1.0);
  rig.controls[Lumeta::kFeedback] = 1.0f;
  rig.plugin->Run(16);
  EXPECT_DOUBLE_EQ(rig.Product().FeedbackSetting(), 1.0 + 0.0000001);
}

TEST(ParameterPorts, AnUnchangedStagesPortDoesNotRestartTheSweepAtEveryBlock) {
  // One long run and the same audio in blocks of 100 frames give the same
  // samples only if nothing restarts between the blocks.
  Lv2Rig whole;
  Lv2Rig blocks;
  for (Lv2Rig* rig : {&whole, &blocks}) {
    rig->controls[Lumeta::kStages] = 4.0f;
    rig->controls[Lumeta::kRate] = 1.0f;
    rig->FillInput();
  }
  whole.RunAt(0, Lv2Rig::kFrames);
  for (int offset = 0; offset < Lv2Rig::kFrames; offset += 100) {
    blocks.RunAt(offset, std::min(100, Lv2Rig::kFrames - offset));
  }
  for (int c = 0; c < 2; ++c) EXPECT_EQ(whole.output[c], blocks.output[c]) << "channel " << c;
}

TEST(ParameterPorts, AChangedStagesPortRestartsTheSweep) {
  Lv2Rig rig;
  rig.FillInput();
  rig.RunAt(0, 4096);
  ASSERT_NE(rig.Product().Engine().Phase(), 0.0);
  rig.controls[Lumeta::kStages] = 1.0f;
  rig.RunAt(4096, 0);
  EXPECT_EQ(rig.Product().Engine().Phase(), 0.0);
  EXPECT_EQ(rig.Product().Engine().StageIndex(), 1);
}

}  // namespace

}  // namespace lumeta
