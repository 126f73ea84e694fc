/*
 * Checks the effect from two sides: the host drives it through the AEffect record, and the
 * plug-in's accessors and engine snapshots show what came of it. The tests cover identity and
 * defaults, the mapping of parameters to engine targets, the audio at both ends of Mix, the
 * indicator's timing and the factory programs. How a value is set matters for the comparisons:
 * setParameter carries a float, while text and program recall keep the full double.
 */
#include "tests/product/LumetaFixture.h"
#include "math/PortableMath.h"

#include "LumetaVersion.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace lumeta {

namespace {

using EffectClass = LumetaFixture;

TEST_F(EffectClass, RecordShowsTheProductIdentity) {
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->numPrograms, 10);
  EXPECT_EQ(effect->numParams, 7);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->uniqueID, 0x7A4A4175);
  EXPECT_EQ(effect->version, LUMETA_VERSION_DECIMAL);
  EXPECT_EQ(effect->ioRatio, 1.0f);
  EXPECT_EQ(effect->object, plugin);
  // Masked, because the editor bit depends on whether the build has a window.
  EXPECT_EQ(effect->flags & 0x1018, 0x1018);
}

TEST_F(EffectClass, ParametersAreDefinedAsTheHostSeesThem) {
  struct Case {
    const char* name;
    const char* display;
    ParamKind kind;
  };
  // The displays are those of the default values: continuous parameters show two decimals, and the
  // integer Stages shows none.
  const Case kCases[] = {
      {"Mix", "0.50", KindContinuous},     {"Stages", "3", KindInteger},       {"Freq", "0.00", KindContinuous},
      {"Feedback", "0.50", KindContinuous}, {"Spread", "1.00", KindContinuous}, {"Rate", "0.29", KindContinuous},
      {"Depth", "1.00", KindContinuous},
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kCases[i].name);
    EXPECT_EQ(Text(effGetParamName, i), kCases[i].name);
    EXPECT_EQ(Text(effGetParamDisplay, i), kCases[i].display);
    EXPECT_EQ(Text(effGetParamLabel, i), "");
    EXPECT_EQ(plugin->Param(i)->Kind(), kCases[i].kind);
  }
}

TEST_F(EffectClass, MixGivesEqualPowerGainsAndDryShare) {
  Open();
  struct Case {
    float mix;
    double dryShare;
  };
  // The dry share is 1 - Mix. These values are exact in a float, so the comparison needs no
  // allowance for rounding.
  const Case kCases[] = {{1.0f, 0.0}, {0.5f, 0.5}, {0.0f, 1.0}, {0.25f, 0.75}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mix);
    effect->setParameter(effect, Lumeta::kMix, c.mix);
    EXPECT_DOUBLE_EQ(plugin->DryShare(), c.dryShare);
  }
}

TEST_F(EffectClass, ParameterChangesReachTheEngineWithTheirMappings) {
  Open();
  const PhaserEngine& engine = plugin->Engine();
  char text[16];
  struct Case {
    int parameter;
    const char* value;
  };
  const Case kCases[] = {{Lumeta::kMix, "0.3"},    {Lumeta::kStages, "4"},   {Lumeta::kFreq, "0.25"},
                         {Lumeta::kFeedback, "0.8"}, {Lumeta::kSpread, "0.5"}, {Lumeta::kRate, "0.7"},
                         {Lumeta::kDepth, "0.6"}};
  for (const Case& c : kCases) {
    std::strcpy(text, c.value);
    // Sent as text so that the engine gets 0.3 and not 0.3f; the exact comparisons below depend on
    // it.
    Dispatch(effString2Parameter, c.parameter, 0, text);
  }
  const PhaserEngine::State s = engine.Snapshot();
  // The expected gains repeat the engine's formula with the same functions and constant, as a more
  // precise half pi would differ in the last digits and fail the exact comparison.
  EXPECT_EQ(s.wetGain, PortableMath::Cos((1 - 0.3) * 1.5708));
  EXPECT_EQ(s.dryGain, PortableMath::Sin((1 - 0.3) * 1.5708));
  EXPECT_EQ(s.stageIndex, 4);
  EXPECT_EQ(s.shapedFrequency, PortableMath::Pow(0.25, 1.06));
  // Maps Feedback from 0 to 1 onto about -0.94 to 0.94, so 0.8 gives roughly 0.564. The small
  // offset is the one FeedbackHalfIsNotExactlyZero checks.
  EXPECT_EQ(s.feedbackTarget, (0.8 + 0.0000001) * 1.88 - 0.94);
  EXPECT_NEAR(s.qTarget, 1.01, 0.01);
  EXPECT_EQ(s.rateTarget, 0.7);
  EXPECT_EQ(s.depthTarget, 0.6);
}

TEST_F(EffectClass, RecallingAnyProgramRestartsTheSweep) {
  Open();
  std::vector<double> buffer(8192, 0.1), out(8192);
  double* in[] = {buffer.data(), buffer.data()};
  double* outs[] = {out.data(), out.data()};
  // Program 0 comes twice because recalling the program already in use must restart the sweep too.
  for (int program : {0, 0, 6}) {
    SCOPED_TRACE(program);
    effect->processDoubleReplacing(effect, in, outs, 8192);
    EXPECT_NE(plugin->Engine().Snapshot().phase, 0.0);
    Dispatch(effSetProgram, 0, program);
    // Exactly zero, unlike after an engine reset, which already takes the first modulation step.
    EXPECT_EQ(plugin->Engine().Snapshot().phase, 0.0);
  }
}

TEST_F(EffectClass, FeedbackHalfIsNotExactlyZero) {
  Open();
  effect->setParameter(effect, Lumeta::kFeedback, 0.5f);
  EXPECT_EQ(plugin->FeedbackSetting(), 0.5 + 0.0000001);
  // At the middle setting the offset alone remains: 0.0000001 * 1.88 = 1.88e-7.
  EXPECT_NEAR(plugin->FeedbackSetting() * 1.88 - 0.94, 1.88e-7, 1e-15);
}

TEST_F(EffectClass, MixZeroIsABitExactBypassThatFreezesTheEngine) {
  Open();
  effect->setParameter(effect, Lumeta::kMix, 0.0f);
  std::vector<double> left(4096), right(4096), outL(4096), outR(4096);
  for (int i = 0; i < 4096; ++i) {
    left[i] = std::sin(0.01 * i) * 0.9;
    right[i] = std::cos(0.013 * i) * 0.3;
  }
  // Taken after Mix is set to 0 and before processing, so a difference later can come only from
  // the audio call.
  double before = plugin->Engine().SweepFrequency();
  double countdown = plugin->IndicatorCountdown();
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  effect->processDoubleReplacing(effect, in, out, 4096);
  // Whole vectors are compared sample by sample without tolerance, so even a multiplication that
  // rounds would fail.
  EXPECT_EQ(outL, left);
  EXPECT_EQ(outR, right);
  EXPECT_EQ(plugin->Engine().SweepFrequency(), before);
  EXPECT_EQ(plugin->IndicatorCountdown(), countdown);
  // A little wet signal processes again.
  effect->setParameter(effect, Lumeta::kMix, 0.01f);
  effect->processDoubleReplacing(effect, in, out, 4096);
  EXPECT_NE(outL, left);
}

TEST_F(EffectClass, MixOneIsTheFilteredSignalWithinTheLimit) {
  Open();
  effect->setParameter(effect, Lumeta::kMix, 1.0f);
  // Inputs of 3.0 and -3.0 lie well outside the range, so the output limit has to act on both
  // signs.
  std::vector<double> left(2048, 3.0), right(2048, -3.0), outL(2048), outR(2048);
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  effect->processDoubleReplacing(effect, in, out, 2048);
  for (int i = 0; i < 2048; ++i) {
    ASSERT_LE(std::fabs(outL[i]), 1.0);
    ASSERT_LE(std::fabs(outR[i]), 1.0);
  }
}

TEST_F(EffectClass, IndicatorRefreshesOnTheFirstFrameThenEvery2048) {
  Open();
  std::vector<double> in1(1, 0.1), out1(1);
  double* in[] = {in1.data(), in1.data()};
  double* out[] = {out1.data(), out1.data()};
  EXPECT_EQ(plugin->IndicatorCountdown(), 0.0);
  effect->processDoubleReplacing(effect, in, out, 1);
  // The first frame finds the countdown at 0, refreshes and leaves 2047. Another 2047 frames bring
  // it back to 0, and the next one refreshes again. Single-frame calls show that the count carries
  // over from call to call.
  EXPECT_EQ(plugin->IndicatorCountdown(), 2047.0);
  double first = plugin->IndicatorValue();
  EXPECT_GE(first, 0.0);
  EXPECT_LE(first, 1.0);
  for (int i = 0; i < 2047; ++i) effect->processDoubleReplacing(effect, in, out, 1);
  EXPECT_EQ(plugin->IndicatorCountdown(), 0.0);
  effect->processDoubleReplacing(effect, in, out, 1);
  EXPECT_EQ(plugin->IndicatorCountdown(), 2047.0);
}

TEST_F(EffectClass, IndicatorStaysInRangeAtLowSampleRates) {
  // The rate is set before opening, and the four calls of 4096 frames then span eight refresh
  // periods of 2048.
  Dispatch(effSetSampleRate, 0, 0, nullptr, 8000.0f);
  Open();
  std::vector<double> buffer(4096, 0.2), out(4096);
  double* in[] = {buffer.data(), buffer.data()};
  double* outs[] = {out.data(), out.data()};
  for (int i = 0; i < 4; ++i) {
    effect->processDoubleReplacing(effect, in, outs, 4096);
    EXPECT_GE(plugin->IndicatorValue(), 0.0);
    EXPECT_LE(plugin->IndicatorValue(), 1.0);
  }
}

TEST_F(EffectClass, ZeroFramesTouchNothing) {
  Open();
  // With zero frames the channel pointers may be null, so they must not be read. The countdown
  // stays at 0, leaving the first refresh still due.
  double* in[] = {nullptr, nullptr};
  effect->processDoubleReplacing(effect, in, in, 0);
  EXPECT_EQ(plugin->IndicatorCountdown(), 0.0);
}

TEST_F(EffectClass, ProgramsMatchTheFactoryTable) {
  struct Case {
    const char* name;
    double values[7];
  };
  const Case kCases[] = {
      {"Zaridiz Uzuvu", {0.5, 3, 0.0, 0.5, 1.0, 0.29, 1.0}}, {"One Stage", {0.5, 0, 0.22, 0.64, 1.0, 0.47, 0.72}},
      {"Twin", {0.78, 1, 0.14, 0.87, 0.46, 0.54, 0.8}},       {"Tri Force", {0.5, 2, 0.38, 0.82, 0.41, 0.54, 0.35}},
      {"Winds", {0.5, 4, 0.58, 0.91, 1.0, 0.25, 0.35}},       {"Hexagon", {0.5, 5, 0.0, 0.72, 0.0, 0.29, 1.0}},
      {"Init", {0.5, 3, 0.0, 0.5, 1.0, 0.5, 1.0}},            {"Init", {0.5, 3, 0.0, 0.5, 1.0, 0.5, 1.0}},
      {"Init", {0.5, 3, 0.0, 0.5, 1.0, 0.5, 1.0}},            {"Init", {0.5, 3, 0.0, 0.5, 1.0, 0.5, 1.0}},
  };
  Open();
  // The defaults equal slot 0 before anything is recalled.
  for (int p = 0; p < 7; ++p) EXPECT_EQ(Value(p), kCases[0].values[p]);
  // Going down starts at slot 9, whose Rate of 0.5 differs from the 0.29 already loaded, so the
  // very first recall has to change something.
  for (int slot = 9; slot >= 0; --slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Text(effGetProgramNameIndexed, slot), kCases[slot].name);
    plugin->RecallPreset(slot);
    for (int p = 0; p < 7; ++p) EXPECT_EQ(Value(p), kCases[slot].values[p]) << "parameter " << p;
  }
}

}  // namespace

}  // namespace lumeta
