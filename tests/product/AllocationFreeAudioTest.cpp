#include "product/Lumeta.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumeta {

namespace {

TEST(AllocationFreeAudio, ProcessingAndParameterChangesAllocateNothing) {
  Lumeta* plugin = new Lumeta(nullptr);
  AEffect* effect = plugin->EffectRecord();
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 512, nullptr, 0.0f);
  std::vector<float> fin(2048, 0.3f), fout(2048);
  std::vector<double> din(2048, 0.3), dout(2048);
  float* fi[] = {fin.data(), fin.data()};
  float* fo[] = {fout.data(), fout.data()};
  double* di[] = {din.data(), din.data()};
  double* dd[] = {dout.data(), dout.data()};

  const long before = AllocationCount();
  for (int round = 0; round < 20; ++round) {
    effect->processReplacing(effect, fi, fo, 2048);  // longer than the block: split in pieces
    effect->process(effect, fi, fo, 512);
    effect->processDoubleReplacing(effect, di, dd, 2048);
    effect->setParameter(effect, round % 7, 0.05f * static_cast<float>(round));
    (void)effect->getParameter(effect, round % 7);
  }
  EXPECT_EQ(AllocationCount() - before, 0);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace

}  // namespace lumeta
