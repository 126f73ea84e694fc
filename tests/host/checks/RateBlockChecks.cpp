// Every sample rate a host may run at, with block sizes around the usual
// powers of two: output stays finite within full scale, and how the host
// cuts the audio into calls changes no sample.

#include "tests/host/Host.h"

#include <algorithm>
#include <vector>

namespace lumeta {

TESTHOST_CHECK(RatesAndBlocksGiveTheSameSamples, "rates.blocks") {
  const float kRates[] = {8000.0f, 11025.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f, 768000.0f};
  const int kBlocks[] = {1, 17, 32, 511, 512, 513, 4096, 16384};
  for (float rate : kRates) {
    for (int block : kBlocks) {
      // Enough frames for several blocks of each size, and a tail.
      const int frames = std::max(3 * block + 77, 2000);
      std::vector<double> left = Noise(frames, 0.25, 7), right = Noise(frames, 0.25, 11);
      // A full-scale burst in the middle drives the limiter.
      for (int i = frames / 2; i < frames / 2 + 64 && i < frames; ++i) left[i] = right[i] = (i & 1) ? 1.0 : -1.0;
      AEffect* whole = CreateRunning(host, rate, block);
      AEffect* pieces = CreateRunning(host, rate, block);
      if (!whole || !pieces) return;
      SetHardest(whole);
      SetHardest(pieces);
      std::vector<double> wL(frames), wR(frames), pL(frames), pR(frames);
      ProcessDouble(whole, left.data(), right.data(), wL.data(), wR.data(), frames);
      for (int done = 0; done < frames; done += block) {
        int n = std::min(block, frames - done);
        ProcessDouble(pieces, left.data() + done, right.data() + done, pL.data() + done, pR.data() + done, n);
      }
      if (!WithinFullScale(wL) || !WithinFullScale(wR)) {
        host.Fail("at %.0f Hz, block %d: output not finite within full scale", rate, block);
      }
      if (wL != pL || wR != pR) host.Fail("at %.0f Hz, block %d: one long call differs from the blocks", rate, block);
      host.Close(whole);
      host.Close(pieces);
    }
  }
}

}  // namespace lumeta
