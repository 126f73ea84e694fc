// Instances on threads of their own, and one instance driven from two
// threads at once, as hosts with several audio threads do.

#include "tests/host/Host.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace lumeta {

namespace {

constexpr int kFrames = 8192;
constexpr int kBlock = 256;

struct Output {
  std::vector<double> left = std::vector<double>(kFrames);
  std::vector<double> right = std::vector<double>(kFrames);
};

void Render(AEffect* effect, const std::vector<double>& left, const std::vector<double>& right, Output& out) {
  for (int done = 0; done < kFrames; done += kBlock) {
    ProcessDouble(effect, left.data() + done, right.data() + done, out.left.data() + done, out.right.data() + done,
                  kBlock);
  }
}

}  // namespace

TESTHOST_CHECK(SixteenInstancesInSixteenThreadsSoundAsOneAlone, "threads.sixteen") {
  const int kThreads = 16;
  std::vector<double> left = Noise(kFrames, 0.25, 3), right = Noise(kFrames, 0.25, 5);
  // Instances are made here: a host creates them on its own thread.
  std::vector<AEffect*> effects;
  for (int i = 0; i <= kThreads; ++i) {
    AEffect* effect = CreateRunning(host, 48000.0f, kBlock);
    if (!effect) return;
    SetHardest(effect);
    effects.push_back(effect);
  }
  Output alone;
  Render(effects[0], left, right, alone);
  std::vector<Output> outputs(kThreads);
  if (!RunInThreads(kThreads, [&](int i) { Render(effects[i + 1], left, right, outputs[i]); })) {
    host.Fail("could not start %d threads", kThreads);
    return;
  }
  for (int i = 0; i < kThreads; ++i) {
    if (outputs[i].left != alone.left || outputs[i].right != alone.right) {
      host.Fail("the instance of thread %d sounds different from one alone", i);
    }
  }
}

// One thread processes while another changes parameters (with wild
// values), saves and loads chunks, switches and renames programs and
// reads display texts: the lock serialises them, so the audio stays sane
// and the state stays whole.
TESTHOST_CHECK(ProcessingWhileAnotherThreadHammers, "threads.hammer") {
  AEffect* effect = CreateRunning(host, 44100.0f, kBlock);
  if (!effect) return;
  SetHardest(effect);
  std::vector<double> left = Noise(kFrames, 0.25, 13), right = Noise(kFrames, 0.25, 17);
  std::atomic<bool> audioDone{false};
  std::atomic<int> insane{0};
  std::atomic<int> badTexts{0};
  std::atomic<long> hammerSteps{0};
  std::atomic<int> rounds{0};
  const int kRounds = 16;
  const long kSteps = 2000;
  const float kWild[] = {
      -1.0f, -0.05f, 0.3f, 1.05f, 2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
      0.999f};
  bool started = RunInThreads(2, [&](int role) {
    if (role == 0) {
      // At least kRounds passes, and on until the other thread has taken
      // kSteps steps (bounded, should it never get the lock).
      Output out;
      for (int round = 0; round < kRounds || (hammerSteps < kSteps && round < 100 * kRounds); ++round) {
        Render(effect, left, right, out);
        if (!WithinFullScale(out.left) || !WithinFullScale(out.right)) ++insane;
        ++rounds;
      }
      audioDone = true;
      return;
    }
    long step = 0;
    while (!audioDone) {
      int index = static_cast<int>(step % 7);
      effect->setParameter(effect, index, kWild[step % 8]);
      float back = effect->getParameter(effect, index);
      if (!(back >= 0.0f && back <= 1.0f)) ++insane;
      char text[64];
      std::memset(text, 0x5A, sizeof text);
      effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
      if (!std::memchr(text, '\0', kVstMaxParamStrLen + 1)) ++badTexts;
      effect->dispatcher(effect, effGetProgramName, 0, 0, text, 0.0f);
      if (!std::memchr(text, '\0', kVstMaxProgNameLen)) ++badTexts;
      if (step % 5 == 0) {
        void* data = nullptr;
        bool program = step % 10 == 0;
        VstIntPtr size = effect->dispatcher(effect, effGetChunk, program ? 1 : 0, 0, &data, 0.0f);
        if (size > 0 && data) {
          std::vector<unsigned char> copy(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
          if (effect->dispatcher(effect, effSetChunk, program ? 1 : 0, size, copy.data(), 0.0f) != 1) ++insane;
        }
      }
      if (step % 7 == 3) effect->dispatcher(effect, effSetProgram, 0, step % 10, nullptr, 0.0f);
      if (step % 11 == 5) {
        char name[] = "hammered";
        effect->dispatcher(effect, effSetProgramName, 0, 0, name, 0.0f);
      }
      hammerSteps = ++step;
    }
  });
  if (!started) {
    host.Fail("could not start the two threads");
    return;
  }
  if (insane > 0) host.Fail("%d audio blocks, parameters or chunk loads were not sane", insane.load());
  if (badTexts > 0) host.Fail("%d texts ran past their bound", badTexts.load());
  std::printf("threads.hammer: %d blocks processed while the other thread took %ld steps\n",
              rounds.load() * kFrames / kBlock, hammerSteps.load());
  if (hammerSteps == 0) host.Fail("the hammering thread took no step");
}

}  // namespace lumeta
