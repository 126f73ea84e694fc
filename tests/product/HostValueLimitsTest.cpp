// Normalized values a host sends outside 0..1 (or not at all a number) act
// as the nearest end of the range, whatever path they take in.

#include "tests/product/LumetaFixture.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace lumeta {

namespace {

using HostValueLimits = LumetaFixture;

constexpr int kFrames = 44100;

// One second of quarter-scale white noise (uniform in -0.25..0.25, from a
// fixed linear congruential sequence).
void QuarterScale(std::vector<double>& left, std::vector<double>& right) {
  left.resize(kFrames);
  right.resize(kFrames);
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state) / 4294967296.0 - 0.5) * 0.5;
  };
  for (int i = 0; i < kFrames; ++i) {
    left[i] = next();
    right[i] = next();
  }
}

struct Rendered {
  std::vector<double> left, right;
};

Rendered Render(AEffect* effect) {
  std::vector<double> inL, inR;
  QuarterScale(inL, inR);
  Rendered out{std::vector<double>(kFrames), std::vector<double>(kFrames)};
  double* in[] = {inL.data(), inR.data()};
  double* outs[] = {out.left.data(), out.right.data()};
  effect->processDoubleReplacing(effect, in, outs, kFrames);
  return out;
}

bool Finite(const Rendered& r) {
  for (int i = 0; i < kFrames; ++i) {
    if (!std::isfinite(r.left[i]) || !std::isfinite(r.right[i])) return false;
  }
  return true;
}

// Samples the output limit has cut to full scale.
int Clipped(const Rendered& r) {
  int n = 0;
  for (int i = 0; i < kFrames; ++i) n += (std::fabs(r.left[i]) >= 1.0) + (std::fabs(r.right[i]) >= 1.0);
  return n;
}

std::string Display(AEffect* effect, int index) {
  char text[64] = "";
  effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
  return text;
}

const float kWild[] = {-1.0f,
                       -0.05f,
                       1.05f,
                       2.0f,
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};

float NearestEnd(float x) { return x > 0.5f ? 1.0f : 0.0f; }  // NaN counts as 0

// Stored value, display, getParameter, engine and sound all equal those of
// an instance that was sent the nearest end of the range.
TEST_F(HostValueLimits, WildSetParameterActsAsTheNearestEnd) {
  Open();
  for (int index = 0; index < 7; ++index) {
    for (float wild : kWild) {
      SCOPED_TRACE(testing::Message() << plugin->Param(index)->Name() << " at " << wild);
      Lumeta reference(&HostRecorder::Callback);
      AEffect* ref = reference.EffectRecord();
      ref->dispatcher(ref, effOpen, 0, 0, nullptr, 0.0f);
      Lumeta attacked(&HostRecorder::Callback);
      AEffect* hit = attacked.EffectRecord();
      hit->dispatcher(hit, effOpen, 0, 0, nullptr, 0.0f);

      ref->setParameter(ref, index, NearestEnd(wild));
      hit->setParameter(hit, index, wild);

      EXPECT_EQ(attacked.Param(index)->Value(), reference.Param(index)->Value());
      EXPECT_EQ(Display(hit, index), Display(ref, index));
      EXPECT_EQ(hit->getParameter(hit, index), NearestEnd(wild));
      const PhaserEngine::State hitState = attacked.Engine().Snapshot();
      const PhaserEngine::State refState = reference.Engine().Snapshot();
      EXPECT_EQ(hitState.feedbackTarget, refState.feedbackTarget);
      EXPECT_EQ(hitState.depthTarget, refState.depthTarget);
      EXPECT_EQ(hitState.rateTarget, refState.rateTarget);

      Rendered got = Render(hit);
      Rendered want = Render(ref);
      EXPECT_TRUE(Finite(got));
      EXPECT_EQ(Clipped(got), Clipped(want));
      EXPECT_TRUE(got.left == want.left && got.right == want.right) << "output differs from the nearest end's";
    }
  }
}

// A slightly negative Feedback once drove the loop past -1: full-scale
// noise for as long as it stayed, and long after it was set back. Now it
// sounds as the lowest Feedback does (whose strong resonance itself touches
// full scale now and then), and back at 0.5 nothing clips.
TEST_F(HostValueLimits, SlightlyNegativeFeedbackSoundsAsTheLowestFeedback) {
  Open();
  Lumeta lowest(&HostRecorder::Callback);
  AEffect* low = lowest.EffectRecord();
  low->dispatcher(low, effOpen, 0, 0, nullptr, 0.0f);
  low->setParameter(low, Lumeta::kFeedback, 0.0f);
  effect->setParameter(effect, Lumeta::kFeedback, -0.05f);
  EXPECT_EQ(Display(effect, Lumeta::kFeedback), "0.00");
  Rendered during = Render(effect);
  EXPECT_EQ(Clipped(during), Clipped(Render(low)));
  EXPECT_LT(Clipped(during), kFrames / 100);
  effect->setParameter(effect, Lumeta::kFeedback, 0.5f);
  EXPECT_EQ(Clipped(Render(effect)), 0);
}

// The editor path and the host's display request for a given normalized
// value limit it the same way.
TEST_F(HostValueLimits, EditorAndDisplayRequestLimitToo) {
  for (float wild : kWild) {
    SCOPED_TRACE(wild);
    char shown[64] = "";
    char expected[64] = "";
    Dispatch(effVendorSpecific, effGetParamDisplay, Lumeta::kFeedback, shown, wild);
    Dispatch(effVendorSpecific, effGetParamDisplay, Lumeta::kFeedback, expected, NearestEnd(wild));
    EXPECT_STREQ(shown, expected);

    plugin->SetParamFromEditor(Lumeta::kFeedback, wild);
    EXPECT_EQ(Value(Lumeta::kFeedback), NearestEnd(wild));
    ASSERT_FALSE(host.requests.empty());
    EXPECT_EQ(host.requests.back().opcode, audioMasterAutomate);
    EXPECT_EQ(host.requests.back().opt, NearestEnd(wild));
  }
}

}  // namespace

}  // namespace lumeta
