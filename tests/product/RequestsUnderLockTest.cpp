/*
 * Puts a plug-in into its processing state, then sends it groups of host requests and checks that
 * none reaches the allocator while the plug-in's lock is held. Everything goes through the effect
 * record, as from a host. The groups run in table order on one instance, so each meets the state
 * the earlier ones left. The counter watches the lock only between set-up and close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "product/Lumeta.h"
#include "tests/support/LockedAllocationCounter.h"

namespace lumeta {

namespace {

// While processing, an audio callback may be waiting for the plug-in's
// lock at any moment, so no request may call the allocator while it holds
// the lock: memory for a new block size or a host's chunk is made before
// the lock is taken, and what it replaces is given back after.
TEST(RequestsUnderLock, NoRequestCallsTheAllocatorWhileHoldingTheLock) {
  // A counter that cannot count would stay at 0 and let every case pass, so the test is skipped
  // instead.
  if (!LockedAllocationCountAvailable()) GTEST_SKIP() << "the allocator cannot be counted in this build";
  Lumeta* plugin = new Lumeta(nullptr);
  AEffect* effect = plugin->EffectRecord();
  auto dispatch = [effect](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                           float opt = 0.0f) { return effect->dispatcher(effect, opcode, index, value, ptr, opt); };
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effSetBlockSize, 0, 64);
  dispatch(effMainsChanged, 0, 1);

  // Chunks as a host keeps them: copies of its own.
  void* bytes = nullptr;
  // Index 0 asks for the bank and 1 for the program. The call returns the size and points bytes at
  // the plug-in's own data, so each chunk is copied before the next request.
  std::vector<char> bank(static_cast<std::size_t>(dispatch(effGetChunk, 0, 0, &bytes)));
  std::memcpy(bank.data(), bytes, bank.size());
  std::vector<char> program(static_cast<std::size_t>(dispatch(effGetChunk, 1, 0, &bytes)));
  std::memcpy(program.data(), bytes, program.size());
  // A valid bank followed by zeros up to 1 MiB, far longer than the bank itself.
  std::vector<char> huge(1 << 20, 0);
  std::memcpy(huge.data(), bank.data(), bank.size());
  char text[256];

  struct Case {
    const char* what;
    std::function<void()> request;
  };
  const Case kCases[] = {
      {"block sizes",
       [&] {
         // Starting from 64 frames, the sizes grow, shrink, grow further, drop to a single frame
         // and end at 64 again, so both directions are covered.
         for (VstIntPtr frames : {4096, 64, 65536, 1, 64}) dispatch(effSetBlockSize, 0, frames);
       }},
      {"bank chunks",
       [&] {
         dispatch(effGetChunk, 0, 0, &bytes);
         dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), bank.data());
         dispatch(effSetChunk, 0, static_cast<VstIntPtr>(huge.size()), huge.data());
       }},
      {"program chunks",
       [&] {
         dispatch(effGetChunk, 1, 0, &bytes);
         dispatch(effSetChunk, 1, static_cast<VstIntPtr>(program.size()), program.data());
       }},
      {"our own chunk handed back",
       [&] {
         // The source is the plug-in's own buffer here, unlike the copies above.
         VstIntPtr size = dispatch(effGetChunk, 0, 0, &bytes);
         dispatch(effSetChunk, 0, size, bytes);
       }},
      {"programs",
       [&] {
         for (int p = 0; p < 10; ++p) {
           dispatch(effSetProgram, 0, p);
           dispatch(effGetProgramName, 0, 0, text);
           dispatch(effSetProgramName, 0, 0, const_cast<char*>("renamed"));
         }
       }},
      {"rates and switching",
       [&] {
         // The rate changes while processing is off; switching on again leaves the later groups a
         // running plug-in.
         dispatch(effMainsChanged, 0, 0);
         dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
         dispatch(effMainsChanged, 0, 1);
       }},
      {"texts",
       [&] {
         for (int p = 0; p < 7; ++p) {
           dispatch(effGetParamName, p, 0, text);
           dispatch(effGetParamLabel, p, 0, text);
           dispatch(effGetParamDisplay, p, 0, text);
           dispatch(effGetProgramNameIndexed, p, 0, text);
         }
         dispatch(effString2Parameter, 2, 0, const_cast<char*>("440"));
         dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstTimeInfo"));
       }},
      {"parameters",
       [&] {
         for (int p = 0; p < 7; ++p) {
           effect->setParameter(effect, p, 0.25f);
           (void)effect->getParameter(effect, p);
         }
       }},
  };
  WatchLockForAllocations(&plugin->Lock());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The count runs on across the groups, so only the difference tells which group called the
    // allocator.
    const long before = AllocatorCallsUnderLock();
    c.request();
    EXPECT_EQ(AllocatorCallsUnderLock() - before, 0);
  }
  // Ends the watch before effClose, so that the counter keeps no pointer to a closed plug-in's
  // lock.
  WatchLockForAllocations(nullptr);
  dispatch(effClose);
}

}  // namespace

}  // namespace lumeta
