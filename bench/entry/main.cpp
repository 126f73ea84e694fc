// lumeta-entrybench: the speed of a shipped plug-in library as a host sees
// it. Loads the library, creates an instance through VSTPluginMain and times
// processReplacing and processDoubleReplacing in nanoseconds per stereo
// frame, for 1 to 6 sections and blocks of 32, 512 and 4096 frames. Given a
// VST3 bundle of the same build, it loads the bundle's binary as hosts do
// (ModuleEntry or InitDll, then GetPluginFactory) and times its process()
// at both sample sizes beside them, with the empty input queues and the
// output queues a host hands over (the plug-in reports its bar there). In the
// same run it times the floor: the engine's prescribed dependency chain
// alone (per section a subtract, a multiply and two adds on the running
// value, plus the feedback multiply-add, both channels in one SSE2 register,
// the state in registers), and prints each result's ratio to it.
//
//   lumeta-entrybench [--reps N] [--frames N] [--vst3 BUNDLE] PLUGIN
//
// Every measurement is repeated (7 times by default, in rotation, so that a
// disturbance of the shared machine hits all of them alike) and the median
// is reported. Lines starting with "result" are for scripts:
//   result <callback> <sections> <block> <ns per frame> <floor ns per frame>
// It is a plain program rather than a Google Benchmark one so that the same
// source builds for Windows and runs under wine next to the Linux library.

#include "tests/host/Host.h"
#include "tests/support/FixedParameterChanges.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Module.h"
#include "vst3/Vst3Records.h"
#include "vst3/Vst3Uid.h"

#include <emmintrin.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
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

// Runs process(inputs, outputs, block) over the ring of Input until frames
// are done, in double or single precision; the nanoseconds a frame took.
template <typename Process>
double TimeBlocks(bool doublePrecision, int block, const Input& in, int frames, Process process) {
  std::vector<double> outL(kRing), outR(kRing);
  std::vector<float> outLs(kRing), outRs(kRing);
  const double start = NowNs();
  for (int done = 0; done < frames;) {
    for (int offset = 0; offset < kRing && done < frames; offset += block, done += block) {
      if (doublePrecision) {
        double* inputs[] = {const_cast<double*>(in.left.data()) + offset,
                            const_cast<double*>(in.right.data()) + offset};
        double* outputs[] = {outL.data() + offset, outR.data() + offset};
        process(inputs, outputs, block);
      } else {
        float* inputs[] = {const_cast<float*>(in.leftSingle.data()) + offset,
                           const_cast<float*>(in.rightSingle.data()) + offset};
        float* outputs[] = {outLs.data() + offset, outRs.data() + offset};
        process(inputs, outputs, block);
      }
    }
  }
  const double elapsed = NowNs() - start;
  g_sink = outL[kRing - 1] + outLs[kRing - 1];
  return elapsed / frames;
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
    return TimeBlocks(doublePrecision, block, in, frames, [this](auto** inputs, auto** outputs, int n) {
      if constexpr (std::is_same_v<decltype(inputs), double**>) {
        effect_->processDoubleReplacing(effect_, inputs, outputs, n);
      } else {
        effect_->processReplacing(effect_, inputs, outputs, n);
      }
    });
  }

 private:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  AEffect* effect_;
};

// The VST3 module of the bundle, entered and its factory taken as a host
// does, and one instance of its class started at one sample size.
class Vst3Module {
 public:
  ~Vst3Module() {
    if (factory_) factory_->release();
    if (!entered_) return;
#ifdef _WIN32
    auto exit = Export<vst3::ExitDllProc>(vst3::kExitDllName);
#else
    auto exit = Export<vst3::ModuleExitProc>(vst3::kModuleExitName);
#endif
    if (exit) exit();
  }

  // <bundle>/Contents/<arch>/<bundle's name><suffix>; false with a reason.
  bool Open(std::string bundle, std::string& error) {
    while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\')) bundle.pop_back();
    const std::size_t cut = bundle.find_last_of("/\\");
    std::string name = cut == std::string::npos ? bundle : bundle.substr(cut + 1);
    const std::string suffix = vst3::kBundleSuffix;
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      name.resize(name.size() - suffix.size());
    }
    const std::string binary = bundle + "/Contents/" + vst3::kBundleArchFolder + "/" + name + vst3::kBundleBinarySuffix;
    if (!library_.Open(binary)) {
      error = "cannot load " + binary + ": " + library_.Error();
      return false;
    }
#ifdef _WIN32
    auto entry = Export<vst3::InitDllProc>(vst3::kInitDllName);
    entered_ = entry && entry();
#else
    auto entry = Export<vst3::ModuleEntryProc>(vst3::kModuleEntryName);
    // The handle dlopen gave for the file; asking again loads nothing.
    void* handle = dlopen(binary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    entered_ = entry && entry(handle);
#endif
    auto getFactory = Export<vst3::GetPluginFactoryProc>(vst3::kGetPluginFactoryName);
    factory_ = entered_ && getFactory ? getFactory() : nullptr;
    if (!factory_) error = binary + ": the module's entry or its factory failed";
    return factory_ != nullptr;
  }
  vst3::IPluginFactory* Factory() const { return factory_; }

 private:
  template <typename Proc>
  Proc Export(const char* name) const {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(library_.Entry(name)));
  }

  PluginLibrary library_;
  vst3::IPluginFactory* factory_ = nullptr;
  bool entered_ = false;
};

class Vst3Instance {
 public:
  Vst3Instance(vst3::IPluginFactory* factory, vst3::int32 sampleSize) : sampleSize_(sampleSize) {
    using namespace vst3;
    constexpr Uid kClassId = MakeUid(0x6C756D65, 0x7461A3F1, 0x9B2D4E70, 0x5C18E2B4);
    void* obj = nullptr;
    if (factory->createInstance(kClassId.bytes, kIComponentIid.bytes, &obj) != kResultOk || !obj) return;
    component_ = static_cast<IComponent*>(obj);
    obj = nullptr;
    if (component_->initialize(nullptr) != kResultOk ||
        component_->queryInterface(kIAudioProcessorIid.bytes, &obj) != kResultOk || !obj) {
      return;
    }
    processor_ = static_cast<IAudioProcessor*>(obj);
    ProcessSetup setup{ProcessModes::kRealtime, sampleSize, kRing, 44100.0};
    if (processor_->setupProcessing(setup) != kResultOk || component_->setActive(1) != kResultOk ||
        processor_->setProcessing(1) != kResultOk) {
      return;
    }
    ready_ = true;
  }
  ~Vst3Instance() {
    if (processor_) {
      processor_->setProcessing(0);
      processor_->release();
    }
    if (component_) {
      component_->setActive(0);
      component_->terminate();
      component_->release();
    }
  }
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  bool Valid() const { return ready_; }
  // "Stages" through its queue, in a call with no audio, as hosts send
  // automation between blocks.
  void SetSections(int sections) {
    changes_.Clear();
    changes_.Queue(1)->Add(0, (sections - 1) / 5.0);
    Process(nullptr, nullptr, 0);
    changes_.Clear();
  }

  double Time(int block, const Input& in, int frames) {
    const bool doublePrecision = sampleSize_ == vst3::SymbolicSampleSizes::kSample64;
    return TimeBlocks(doublePrecision, block, in, frames,
                      [this](auto** inputs, auto** outputs, int n) { Process(inputs, outputs, n); });
  }

 private:
  template <typename Sample>
  void Process(Sample** inputs, Sample** outputs, int frames) {
    // A host empties the output queues before every call.
    reported_.Clear();
    StereoProcessCall call(inputs, outputs, frames, &changes_, &reported_);
    // The flush between blocks carries the instance's own sample size.
    call.data.symbolicSampleSize = sampleSize_;
    processor_->process(call.data);
  }
  void Process(std::nullptr_t, std::nullptr_t, int frames) { Process<double>(nullptr, nullptr, frames); }

  vst3::int32 sampleSize_;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  FixedParameterChanges changes_, reported_;
  bool ready_ = false;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

int Usage() {
  std::fprintf(stderr, "usage: lumeta-entrybench [--reps N] [--frames N] [--vst3 BUNDLE] PLUGIN\n");
  return 2;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  int reps = 7;
  int frames = 1 << 18;
  const char* path = nullptr;
  const char* bundle = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--vst3") == 0 && i + 1 < argc) {
      bundle = argv[++i];
    } else if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) {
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
  // Declared after the VST2 library's instance, so its instances go first.
  Vst3Module module;
  std::unique_ptr<Vst3Instance> vst3Instances[2];
  if (bundle) {
    std::string error;
    if (!module.Open(bundle, error)) {
      std::fprintf(stderr, "entrybench: %s\n", error.c_str());
      return 1;
    }
    vst3Instances[0] = std::make_unique<Vst3Instance>(module.Factory(), vst3::SymbolicSampleSizes::kSample32);
    vst3Instances[1] = std::make_unique<Vst3Instance>(module.Factory(), vst3::SymbolicSampleSizes::kSample64);
    if (!vst3Instances[0]->Valid() || !vst3Instances[1]->Valid()) {
      std::fprintf(stderr, "entrybench: %s gave no usable VST3 instance\n", bundle);
      return 1;
    }
  }
  const int callbacks = bundle ? 4 : 2;
  const Input in = MakeInput();

  // Callbacks 0 and 1 are VST2's single and double replacing, 2 and 3 the
  // VST3 process() at 32 and 64 bits.
  auto setSections = [&](int sections) {
    instance.SetSections(sections);
    for (auto& v : vst3Instances) {
      if (v) v->SetSections(sections);
    }
  };
  auto time = [&](int callback, int block, int n) {
    if (callback < 2) return instance.Time(callback == 1, block, in, n);
    return vst3Instances[callback - 2]->Time(block, in, n);
  };

  // samples[callback][sections - 1][block index], floor[sections - 1]
  std::vector<double> samples[4][kMaxSections][3];
  std::vector<double> floorSamples[kMaxSections];
  for (int sections = 1; sections <= kMaxSections; ++sections) {
    setSections(sections);
    for (int callback = 0; callback < callbacks; ++callback) time(callback, 512, frames);  // warm-up; smoothers settle
    Floor(sections, in, frames);
  }
  for (int rep = 0; rep < reps; ++rep) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      setSections(sections);
      floorSamples[sections - 1].push_back(Floor(sections, in, frames));
      for (int b = 0; b < 3; ++b) {
        for (int callback = 0; callback < callbacks; ++callback) {
          samples[callback][sections - 1][b].push_back(time(callback, kBlocks[b], frames));
        }
      }
    }
  }

  const char* names[] = {"processReplacing", "processDoubleReplacing", "vst3-process32", "vst3-process64"};
  std::printf("%s: ns per stereo frame (median of %d) and ratio to the floor\n", path, reps);
  if (bundle) std::printf("VST3: %s\n", bundle);
  std::printf("%-24s %8s %8s %8s %8s %8s %8s %8s %8s\n", "callback", "sections", "floor", "b32", "b512", "b4096",
              "r32", "r512", "r4096");
  for (int callback = 0; callback < callbacks; ++callback) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      const double floorNs = Median(floorSamples[sections - 1]);
      double ns[3];
      for (int b = 0; b < 3; ++b) ns[b] = Median(samples[callback][sections - 1][b]);
      std::printf("%-24s %8d %8.2f %8.2f %8.2f %8.2f %8.3f %8.3f %8.3f\n", names[callback], sections, floorNs, ns[0],
                  ns[1], ns[2], ns[0] / floorNs, ns[1] / floorNs, ns[2] / floorNs);
    }
  }
  if (bundle) {
    // Each VST3 sample size against the VST2 callback of the same size.
    std::printf("\n%-24s %8s %8s %8s %8s\n", "VST3 / VST2", "sections", "b32", "b512", "b4096");
    for (int callback = 2; callback < 4; ++callback) {
      for (int sections = 1; sections <= kMaxSections; ++sections) {
        double ratio[3];
        for (int b = 0; b < 3; ++b) {
          ratio[b] = Median(samples[callback][sections - 1][b]) / Median(samples[callback - 2][sections - 1][b]);
        }
        std::printf("%-24s %8d %8.3f %8.3f %8.3f\n", names[callback], sections, ratio[0], ratio[1], ratio[2]);
      }
    }
  }
  for (int callback = 0; callback < callbacks; ++callback) {
    for (int sections = 1; sections <= kMaxSections; ++sections) {
      for (int b = 0; b < 3; ++b) {
        std::printf("result %s %d %d %.4f %.4f\n", names[callback], sections, kBlocks[b],
                    Median(samples[callback][sections - 1][b]), Median(floorSamples[sections - 1]));
      }
    }
  }
  return 0;
}
