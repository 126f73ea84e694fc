// Audio through the three processing callbacks, as a host drives them.

#include "tests/host/Host.h"

#include <cmath>
#include <vector>

namespace lumeta {

namespace {

// Sample rate and block size go in before effMainsChanged switches processing on, as VST 2 hosts
// change them only while an instance is suspended. Gives null when no instance could be created,
// so callers test the result before using it.
AEffect* OpenInstance(HostContext& host) {
  AEffect* effect = host.Create();
  if (!effect) return nullptr;
  host.Dispatch(effect, effOpen);
  host.Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  host.Dispatch(effect, effSetBlockSize, 0, 256);
  host.Dispatch(effect, effMainsChanged, 0, 1);
  return effect;
}

// A sawtooth with a period of 64 frames, running from -scale up to 31/32 of scale. With scale 0.5,
// frame 0 is -0.5, frame 32 is 0 and frame 63 is 0.484375.
std::vector<float> Signal(int frames, float scale) {
  std::vector<float> v(frames);
  for (int i = 0; i < frames; ++i) v[i] = scale * static_cast<float>((i % 64) - 32) / 32.0f;
  return v;
}

}  // namespace

// Two instances get the same input in step, one through each callback, so their outputs can be
// compared sample by sample. Four rounds carry the effect's state over block borders.
TESTHOST_CHECK(AudioReplacingAndAccumulating, "audio.replacingAndAccumulating") {
  AEffect* a = OpenInstance(host);
  AEffect* b = OpenInstance(host);
  if (!a || !b) return;
  std::vector<float> left = Signal(256, 0.5f), right = Signal(256, -0.3f);
  std::vector<float> aL(256, 0.0f), aR(256, 0.0f), bL(256, 0.25f), bR(256, 0.25f);
  float* in[] = {left.data(), right.data()};
  float* outA[] = {aL.data(), aR.data()};
  float* outB[] = {bL.data(), bR.data()};
  for (int round = 0; round < 4; ++round) {
    // process() adds to what the buffer holds, so the 0.25 has to be put back each round;
    // otherwise the second round would still contain the first one's output.
    std::fill(bL.begin(), bL.end(), 0.25f);
    std::fill(bR.begin(), bR.end(), 0.25f);
    a->processReplacing(a, in, outA, 256);
    b->process(b, in, outB, 256);
    for (int i = 0; i < 256; ++i) {
      if (bL[i] != aL[i] + 0.25f || bR[i] != aR[i] + 0.25f) {
        host.Fail("accumulating output at %d is not replacing output plus what was there", i);
        return;
      }
    }
  }
}

TESTHOST_CHECK(AudioMixZeroBypasses, "audio.mixZeroBypasses") {
  AEffect* effect = OpenInstance(host);
  if (!effect) return;
  effect->setParameter(effect, 0, 0.0f);
  std::vector<double> left(512), right(512), outL(512), outR(512);
  for (int i = 0; i < 512; ++i) {
    // The channels get different ramps, so swapped channels would show. Most of these values have
    // no exact float form, so a detour through single precision would break the comparison too.
    left[i] = 0.001 * i - 0.2;
    right[i] = -0.0007 * i + 0.1;
  }
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  effect->processDoubleReplacing(effect, in, out, 512);
  if (outL != left || outR != right) host.Fail("Mix 0 is not a bit-exact copy");
  // The host itself set the parameter here, so nothing may be reported back to it as an edit.
  if (host.Log(effect).Count(audioMasterAutomate) != 0) host.Fail("setParameter sent automation to the host");
}

TESTHOST_CHECK(AudioLongCallsAreSplit, "audio.longCallsAreSplit") {
  AEffect* whole = OpenInstance(host);
  AEffect* pieces = OpenInstance(host);
  if (!whole || !pieces) return;
  // 1357 frames: five full blocks of 256 and a remainder of 77, which the loop below sends as its
  // last, shorter call.
  const int frames = 256 * 5 + 77;
  std::vector<float> left = Signal(frames, 0.4f), right = Signal(frames, 0.2f);
  std::vector<float> wL(frames), wR(frames), pL(frames), pR(frames);
  float* in[] = {left.data(), right.data()};
  float* outW[] = {wL.data(), wR.data()};
  whole->processReplacing(whole, in, outW, frames);
  for (int done = 0; done < frames; done += 256) {
    int n = frames - done < 256 ? frames - done : 256;
    float* pin[] = {left.data() + done, right.data() + done};
    float* pout[] = {pL.data() + done, pR.data() + done};
    pieces->processReplacing(pieces, pin, pout, n);
  }
  if (wL != pL || wR != pR) host.Fail("a call longer than the block differs from block-sized calls");
  for (float v : wL) {
    // The isfinite test is needed besides the limit, because a NaN compares false with everything
    // and would pass the second test alone.
    if (!std::isfinite(v) || std::fabs(v) > 1.0f) {
      host.Fail("output outside the limit");
      break;
    }
  }
}

}  // namespace lumeta
