// lumeta-entrybench: the speed of a shipped plug-in library as a host sees
// it. Loads the library, creates an instance through VSTPluginMain and times
// processReplacing and processDoubleReplacing in nanoseconds per stereo
// frame, for 1 to 6 sections and blocks of 32, 512 and 4096 frames. In the
// same run it times the floor: the engine's prescribed dependency chain
// alone (per section a subtract, a multiply and two adds on the running
// value, plus the feedback multiply-add, both channels in one SSE2 register,
// the state in registers), and prints each result's ratio to it.
//
//   lumeta-entrybench [--reps N] [--frames N] PLUGIN
//
// Every measurement is repeated (7 times by default, in rotation, so that a
// disturbance of the shared machine hits all of them alike) and the median
// is reported. Lines starting with "result" are for scripts:
//   result <callback> <sections> <block> <ns per frame> <floor ns per frame>
// It is a plain program rather than a Google Benchmark one so that the same
// source builds for Windows and runs under wine next to the Linux library.

#include "tests/host/Host.h"

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace lumeta {

namespace {

constexpr int kRing = 4096;  // frames of input the calls walk through
constexpr int kBlocks[] = {32, 512, 4096};
constexpr int kMaxSections = 6;

struct Input {
  std::vector<double> left, right;
  std::vector<float> leftSingle, rightSingle;
};

// Noise at half scale: never silent, never denormal, never clipping much.
Input MakeInput() {
  Input in;
  std::uint32_t s = 0x2545F491u;
  for (int i = 0; i < kRing; ++i) {
    s = s * 1664525u + 1013904223u;
    const double l = (static_cast<double>(s >> 8) / 16777216.0 - 0.5);
    s = s * 1664525u + 1013904223u;
    const double r = (static_cast<double>(s >> 8) / 16777216.0 - 0.5);
    in.left.push_back(l);
    in.right.push_back(r);
    in.leftSingle.push_back(static_cast<float>(l));
    in.rightSingle.push_back(static_cast<float>(r));
  }
  return in;
}

double NowNs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Coefficients of a typical update (d = 0.05, q = 1) and the default
// feedback; the floor's speed does not depend on them.
constexpr double kA = 0.8543;
constexpr double kB = 1.9482;
constexpr double kFeedback = 0.5;

volatile double g_sink;

template <int N>
double FloorKernel(const Input& in, int frames) {
  __m128d x1[N], x2[N], y1[N], y2[N];
  for (int k = 0; k < N; ++k) x1[k] = x2[k] = y1[k] = y2[k] = _mm_setzero_pd();
  __m128d last = _mm_setzero_pd();
  const __m128d a = _mm_set1_pd(kA), b = _mm_set1_pd(kB), fb = _mm_set1_pd(kFeedback);
  const double start = NowNs();
  for (int done = 0; done < frames; done += kRing) {
    for (int i = 0; i < kRing; ++i) {
      __m128d u = _mm_add_pd(_mm_mul_pd(fb, last), _mm_set_pd(in.right[i], in.left[i]));
      for (int k = 0; k < N; ++k) {
        const __m128d y = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(b, _mm_sub_pd(y1[k], x1[k])), _mm_mul_pd(a, _mm_sub_pd(u, y2[k]))), x2[k]);
        x2[k] = x1[k];
        x1[k] = u;
        y2[k] = y1[k];
        y1[k] = y;
        u = y;
      }
      last = u;
    }
  }
  const double elapsed = NowNs() - start;
  double out[2];
  _mm_storeu_pd(out, last);
  g_sink = out[0] + out[1];
  return elapsed / frames;
}

double Floor(int sections, const Input& in, int frames) {
  switch (sections) {
    case 1: return FloorKernel<1>(in, frames);
    case 2: return FloorKernel<2>(in, frames);
    case 3: return FloorKernel<3>(in, frames);
    case 4: return FloorKernel<4>(in, frames);
    case 5: return FloorKernel<5>(in, frames);
    default: return FloorKernel<6>(in, frames);
  }
}

class Instance {
 public:
  explicit Instance(PluginEntry entry) : effect_(entry(&HostCallback)) {
    if (!effect_) return;
    Dispatch(effOpen, 0, 0, nullptr, 0.0f);
    Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(effSetBlockSize, 0, kRing, nullptr, 0.0f);
    Dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);
  }
  ~Instance() {
    if (!effect_) return;
    Dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
    Dispatch(effClose, 0, 0, nullptr, 0.0f);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Valid() const { return effect_ && effect_->processReplacing && effect_->processDoubleReplacing; }
  // "Stages" takes 0..5 as 0, 1/5, .. 1.
  void SetSections(int sections) { effect_->setParameter(effect_, 1, static_cast<float>(sections - 1) / 5.0f); }

  double Time(bool doublePrecision, int block, const Input& in, int frames) {
    std::vector<double> outL(kRing), outR(kRing);
    std::vector<float> outLs(kRing), outRs(kRing);
    const double start = NowNs();
    for (int done = 0; done < frames;) {
      for (int offset = 0; offset < kRing && done < frames; offset += block, done += block) {
        if (doublePrecision) {
          double* inputs[] = {const_cast<double*>(in.left.data()) + offset, const_cast<double*>(in.right.data()) + offset};
          double* outputs[] = {outL.data() + offset, outR.data() + offset};
          effect_->processDoubleReplacing(effect_, inputs, outputs, block);
        } else {
          float* inputs[] = {const_cast<float*>(in.leftSingle.data()) + offset,
                             const_cast<float*>(in.rightSingle.data()) + offset};
          float* outputs[] = {outLs.data() + offset, outRs.data() + offset};
          effect_->processReplacing(effect_, inputs, outputs, block);
        }
      }
    }
    const double elapsed = NowNs() - start;
    g_sink = outL[kRing - 1] + outLs[kRing - 1];
    return elapsed / frames;
  }

 private:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  AEffect* effect_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

int Usage() {
  std::fprintf(stderr, "usage: lumeta-entrybench [--reps N] [--frames N] PLUGIN\n");
  return 2;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  int reps = 7;
  int frames = 1 << 18;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (!path || reps < 1 || frames < kRing) return Usage();
  frames = frames / kRing * kRing;

  PluginLibrary library;
  if (!library.Open(path)) {
    std::fprintf(stderr, "entrybench: cannot load %s: %s\n", path, library.Error().c_str());
    return 1;
  }
  PluginEntry entry = library.Entry("VSTPluginMain");
  if (!entry) {
    std::fprintf(stderr, "entrybench: %s exports no VSTPluginMain\n", path);
    return 1;
  }
  Instance instance(entry);
  if (!instance.Valid()) {
    std::fprintf(stderr, "entrybench: %s gave no usable instance\n", path);
    return 1;
  }
  const Input in = MakeInput();

  // samples[callback][sections - 1][block index], floor[sections - 1]
  std::vector<double> samples[2][kMaxSections][3];
  std::vector<double> floorSamples[kMaxSections];
  for (int sections = 1; sections <= kMaxSections; ++sections) {
    instance.SetSections(sections);
    instance.Time(true, 512, in, frames);  // warm-up, and the smoothers settle
    Floor(sections, in, frames);
  }
  for (int rep = 0; rep < reps; ++rep) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      instance.SetSections(sections);
      floorSamples[sections - 1].push_back(Floor(sections, in, frames));
      for (int b = 0; b < 3; ++b) {
        for (int callback = 0; callback < 2; ++callback) {
          samples[callback][sections - 1][b].push_back(instance.Time(callback == 1, kBlocks[b], in, frames));
        }
      }
    }
  }

  const char* names[] = {"processReplacing", "processDoubleReplacing"};
  std::printf("%s: ns per stereo frame (median of %d) and ratio to the floor\n", path, reps);
  std::printf("%-24s %8s %8s %8s %8s %8s %8s %8s %8s\n", "callback", "sections", "floor", "b32", "b512", "b4096",
              "r32", "r512", "r4096");
  for (int callback = 0; callback < 2; ++callback) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      const double floorNs = Median(floorSamples[sections - 1]);
      double ns[3];
      for (int b = 0; b < 3; ++b) ns[b] = Median(samples[callback][sections - 1][b]);
      std::printf("%-24s %8d %8.2f %8.2f %8.2f %8.2f %8.3f %8.3f %8.3f\n", names[callback], sections, floorNs, ns[0],
                  ns[1], ns[2], ns[0] / floorNs, ns[1] / floorNs, ns[2] / floorNs);
    }
  }
  for (int callback = 0; callback < 2; ++callback) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      for (int b = 0; b < 3; ++b) {
        std::printf("result %s %d %d %.4f %.4f\n", names[callback], sections, kBlocks[b],
                    Median(samples[callback][sections - 1][b]), Median(floorSamples[sections - 1]));
      }
    }
  }
  return 0;
}
