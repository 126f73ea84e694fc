#include "tests/product/LumetaFixture.h"

#include "sys/ThreadRules.h"

#include <vector>

namespace lumeta {

// The product's hooks say which lock their callers hold; test builds check
// it, so a binding that calls them without the lock is caught here and not
// by a rare race in a host.
namespace {

#if defined(LUMETA_THREAD_CHECKS)

int gBroken = 0;
void Count(const char*, const char*) noexcept { ++gBroken; }

using ThreadRulesOfTheProduct = LumetaFixture;

TEST_F(ThreadRulesOfTheProduct, HooksCalledWithoutTheLockAreReported) {
  const ThreadRuleHandler previous = SetThreadRuleHandler(&Count);
  std::vector<double> left(64, 0.1), right(64, 0.1);
  double* io[] = {left.data(), right.data()};
  gBroken = 0;
  plugin->ProcessSamples(io, io, 64);
  plugin->ParamChanged(Lumeta::kMix);
  plugin->ResetState();
  EXPECT_EQ(gBroken, 3);

  gBroken = 0;
  effect->processDoubleReplacing(effect, io, io, 64);
  effect->setParameter(effect, Lumeta::kFreq, 0.3f);
  Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(effMainsChanged, 0, 0);
  EXPECT_EQ(gBroken, 0);  // the binding's own calls hold it
  SetThreadRuleHandler(previous);
}

#else

TEST(ThreadRulesOfTheProduct, CheckedInTestBuildsOnly) { GTEST_SKIP() << "built without LUMETA_THREAD_CHECKS"; }

#endif

}  // namespace

}  // namespace lumeta
