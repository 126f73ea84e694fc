// The replaced allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "product/Lumeta.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts every allocation of the process while armed, so the test can
// prove the audio and parameter paths never allocate.
namespace {
std::atomic<bool> gArmed{false};
std::atomic<int> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (gArmed) ++gAllocations;
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (gArmed) ++gAllocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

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

  gAllocations = 0;
  gArmed = true;
  for (int round = 0; round < 20; ++round) {
    effect->processReplacing(effect, fi, fo, 2048);  // longer than the block: split in pieces
    effect->process(effect, fi, fo, 512);
    effect->processDoubleReplacing(effect, di, dd, 2048);
    effect->setParameter(effect, round % 7, 0.05f * static_cast<float>(round));
    (void)effect->getParameter(effect, round % 7);
  }
  gArmed = false;
  EXPECT_EQ(gAllocations.load(), 0);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
