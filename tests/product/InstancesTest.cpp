/*
 * Checks that plug-in instances in one process keep their state apart, and drives one instance
 * from an audio and a parameter thread at once. RenderProgram takes an instance through its whole
 * life, from creation to effClose, and returns its output; the eight-thread test uses it first
 * sequentially for the expected output, then concurrently. The alignment test bypasses the entry
 * call and builds Lumeta directly, because it needs the engine's address.
 */
#include "product/Lumeta.h"
#include "vst/VstEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#ifndef _WIN32  // the mingw runtime used for Windows builds has no std::thread
#include <thread>
#endif

namespace lumeta {

namespace {

// Running out of memory yields null here instead of an exception, which could not leave a noexcept
// function.
IEffectVST* MakeLumeta(audioMasterCallback callback) noexcept { return new (std::nothrow) Lumeta(callback); }

#ifndef _WIN32
// Renders a fixed signal through a fresh instance with one program and
// answers the output, so that instances can be compared.
std::vector<double> RenderProgram(int program, int frames) {
  AEffect* effect = CreateEffectInstance(&MakeLumeta, nullptr);
  if (!effect) return {};
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
  effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0f);
  std::vector<double> left(frames), right(frames), outL(frames), outR(frames);
  for (int i = 0; i < frames; ++i) {
    left[i] = 0.5 * std::sin(0.02 * i);
    right[i] = 0.5 * std::sin(0.03 * i);
  }
  // Each call processes a full 256 frames, matching the block size set above, so frames must be a
  // multiple of 256 or the last block would run past the vectors.
  for (int done = 0; done < frames; done += 256) {
    double* in[] = {left.data() + done, right.data() + done};
    double* out[] = {outL.data() + done, outR.data() + done};
    effect->processDoubleReplacing(effect, in, out, 256);
  }
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  // Joins both channels into one vector, left first, so a single comparison covers them: 6144
  // frames give 12288 values.
  outL.insert(outL.end(), outR.begin(), outR.end());
  return outL;
}
#endif

TEST(Instances, TwoEntryCallsGiveIndependentRecords) {
  AEffect* a = CreateEffectInstance(&MakeLumeta, nullptr);
  AEffect* b = CreateEffectInstance(&MakeLumeta, nullptr);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_NE(a->object, b->object);
  a->setParameter(a, 0, 0.1f);
  EXPECT_EQ(b->getParameter(b, 0), 0.5f);
  a->dispatcher(a, effClose, 0, 0, nullptr, 0.0f);
  b->dispatcher(b, effClose, 0, 0, nullptr, 0.0f);
}

TEST(Instances, EnginesAreAlignedWhereverTheHeapPutsThem) {
  // The 32-bit Windows heap hands out 8-byte alignment; the engine's SSE2
  // state needs its own, whatever was allocated before.
  std::vector<void*> spacers;
  // The spacers grow from 8 to 128 bytes and stay allocated until the loop ends, so that
  // successive plug-ins tend to land at different offsets.
  for (int i = 0; i < 16; ++i) {
    spacers.push_back(std::malloc(static_cast<std::size_t>(8 + 8 * i)));
    Lumeta* plugin = new Lumeta(nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&plugin->Engine()) % alignof(PhaserEngine), 0u) << i;
    delete plugin;
  }
  for (void* p : spacers) std::free(p);
}

#ifndef _WIN32
TEST(Instances, EightThreadsCreateProcessAndCloseWithoutAffectingEachOther) {
  const int kFrames = 256 * 24;
  std::vector<std::vector<double>> expected(8);
  for (int t = 0; t < 8; ++t) expected[t] = RenderProgram(t, kFrames);
  // Sized before the threads start: each thread writes only its own element, and the vector never
  // reallocates under them.
  std::vector<std::vector<double>> results(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &results] {
      for (int round = 0; round < 3; ++round) results[t] = RenderProgram(t, kFrames);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(results[t], expected[t]);
  }
}

// No output is compared, since the interleaving of the two threads differs from run to run.
TEST(Instances, AudioAndParameterThreadsShareOneInstanceSafely) {
  AEffect* effect = CreateEffectInstance(&MakeLumeta, nullptr);
  ASSERT_NE(effect, nullptr);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  std::thread audio([effect] {
    std::vector<float> buffer(512, 0.25f), out(512);
    float* in[] = {buffer.data(), buffer.data()};
    float* outs[] = {out.data(), out.data()};
    for (int i = 0; i < 400; ++i) effect->processReplacing(effect, in, outs, 512);
  });
  std::thread ui([effect] {
    for (int i = 0; i < 400; ++i) {
      effect->setParameter(effect, i % 7, static_cast<float>(i % 100) / 100.0f);
      char text[32];
      effect->dispatcher(effect, effGetParamDisplay, i % 7, 0, text, 0.0f);
      if (i % 50 == 0) effect->dispatcher(effect, effSetProgram, 0, i % 10, nullptr, 0.0f);
    }
  });
  // Both threads use the effect record, so both must have ended before effClose.
  audio.join();
  ui.join();
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}
#endif

}  // namespace

}  // namespace lumeta
