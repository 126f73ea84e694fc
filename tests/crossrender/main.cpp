// lumeta-crossrender: renders one fixed scenario through a plug-in library
// and writes the samples as little-endian doubles, so that the Linux
// library and both Windows DLLs can be compared sample by sample. The VST3
// module renders the same scenes through its own entry, with the program
// and parameter changes in its queues.
//
//   lumeta-crossrender render PLUGIN OUTPUT.raw
//   lumeta-crossrender render-vst3 BUNDLE OUTPUT.raw
//   lumeta-crossrender compare LIMIT A.raw B.raw [C.raw ...]
//
// A LIMIT of 0 asks for identical bits in every sample.

#include "tests/host/Host.h"
#include "tests/host/vst3/Vst3Bundle.h"
#include "tests/support/FixedParameterChanges.h"
#include "tests/support/StereoProcessCall.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Uid.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace lumeta {

namespace {

// The input uses integer arithmetic and plain additions only, so it is the
// same on every platform whatever its maths library does.
void MakeInput(std::vector<double>& left, std::vector<double>& right, int frames, std::uint32_t seed) {
  // The generator is seeded by the caller, so the same frames and seed give the same signal in
  // every run and for both plug-in formats.
  left.resize(frames);
  right.resize(frames);
  std::uint32_t state = seed;
  for (int i = 0; i < frames; ++i) {
    // The unsigned state wraps modulo 2 to the 32nd, which C++ defines, so the sequence does not
    // depend on the compiler.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2 to the 24th give an exact value from 0 up to but not
    // including 1, shifted here to the range -0.5 to 0.5.
    double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    // The triangle has a period of 200 frames: frame 0 gives -0.5, frame 100 gives 0.5 and frame
    // 150 gives 50 / 100 - 0.5 = 0.
    double triangle = static_cast<double>((i % 200) < 100 ? (i % 200) : 200 - (i % 200)) / 100.0 - 0.5;
    // The noise enters the two channels with opposite signs, so swapped or merged channels show in
    // the output. The left peak stays within 0.45 and the right one within 0.35.
    left[i] = 0.6 * triangle + 0.3 * noise;
    right[i] = 0.4 * triangle - 0.3 * noise;
  }
}

// The input of the last scenario: the same signal with non-finite
// samples, denormal ones, huge finite ones, full-scale stretches and
// silence mixed in, so that every guard of the engine is crossed.
void MixInHardValues(std::vector<double>& left, std::vector<double>& right) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const int frames = static_cast<int>(left.size());
  for (int i = 0; i < frames; ++i) {
    if (i >= 1500 && i < 2500) {
      // The integer division flips the sign every 50 frames: frame 1500 gives 30, which is even,
      // so -1.0, and frame 1550 gives 31, so 1.0.
      const double full = (i / 50) % 2 ? 1.0 : -1.0;  // full-scale square wave
      left[i] = full;
      // The right channel is the inverse of the left one except at each third frame, where both
      // agree.
      right[i] = i % 3 ? -full : full;
    } else if (i >= 3000 && i < 3400) {
      left[i] = 0.0;  // silence, then a denormal-only stretch
      right[i] = 0.0;
    } else if (i >= 3400 && i < 4000) {
      // Both values lie below the smallest normal double, about 2.2e-308. They become zero in the
      // float copies of the input.
      left[i] = (i % 2 ? 1e-310 : -2.5e-320);
      right[i] = (i % 5) * tiny;
    }
    // These lines run after the stretches above and overwrite single samples in them, the silence
    // included. Where several match, the last one for that channel wins: frame 199 matches both 97
    // * 2 + 5 and 7 * 28 + 3, so the left sample ends as 4e-315 and not as NaN.
    if (i % 97 == 5) left[i] = nan;
    if (i % 89 == 7) right[i] = inf;
    if (i % 83 == 11) left[i] = -inf;
    if (i % 61 == 13) right[i] = -nan;
    if (i % 7 == 3) left[i] = 4e-315;
    if (i % 211 == 17) right[i] = 1e300;
  }
}

// The scenes every render walks through: a program, a Spread value, the
// block length.
constexpr int kScenes = 6;
// Each scene adds four channels of this length to the output, so a whole render has 6 * 4 * 6000 =
// 144000 samples.
constexpr int kFrames = 6000;
const int kPrograms[kScenes] = {0, 2, 3, 5, 4, 1};
// No block may exceed the 512 frames announced to the plug-in. Lengths that do not divide 6000 end
// in a short block: 333 gives 18 full blocks and one of 6 frames.
const int kBlocks[kScenes] = {512, 100, 1, 333, 512, 64};

// Returns the exit code of the program, 0 or 1, which both renderers pass on.
int Write(const std::vector<double>& result, const char* outputPath) {
  std::FILE* f = std::fopen(outputPath, "wb");
  if (!f) {
    std::fprintf(stderr, "crossrender: cannot write %s\n", outputPath);
    return 1;
  }
  for (double v : result) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    unsigned char bytes[8];
    // Shifting takes the lowest byte first whatever the byte order of the machine: 1.0 is written
    // as six zero bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    std::fwrite(bytes, 1, 8, f);
  }
  std::fclose(f);
  return 0;
}

// Renders all scenes through one VST 2 instance, so the state left by a scene carries into the
// next. The order of scenes and calls is therefore part of the result, and RenderVst3 has to
// follow it.
int Render(const char* pluginPath, const char* outputPath) {
  PluginLibrary library;
  if (!library.Open(pluginPath)) {
    std::fprintf(stderr, "crossrender: cannot load %s: %s\n", pluginPath, library.Error().c_str());
    return 1;
  }
  PluginEntry entry = library.Entry("VSTPluginMain");
  AEffect* effect = entry ? entry(&HostCallback) : nullptr;
  if (!effect) {
    std::fprintf(stderr, "crossrender: %s gave no instance\n", pluginPath);
    return 1;
  }
  auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  };
  // The rate and the block size are set while the plug-in is still switched off; effMainsChanged
  // with 1 then starts processing.
  dispatch(effOpen, 0, 0, nullptr, 0.0f);
  dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effSetBlockSize, 0, 512, nullptr, 0.0f);
  dispatch(effMainsChanged, 0, 1, nullptr, 0.0f);

  std::vector<double> result;
  const int frames = kFrames;
  for (int scene = 0; scene < kScenes; ++scene) {
    dispatch(effSetProgram, 0, kPrograms[scene], nullptr, 0.0f);
    // The parameter is set after the program, so its value holds even if the program brings its
    // own. It rises from 0 in the first scene to 0.5 in the last.
    effect->setParameter(effect, 4, 0.1f * static_cast<float>(scene));
    std::vector<double> left, right;
    MakeInput(left, right, frames, 1234u + static_cast<std::uint32_t>(scene));
    // Only the last scene gets the hard values, so nothing they leave in the plug-in can reach
    // another scene.
    if (scene == kScenes - 1) MixInHardValues(left, right);
    std::vector<double> outL(frames), outR(frames);
    std::vector<float> fl(left.begin(), left.end()), fr(right.begin(), right.end());
    // The float outputs start from known non-zero values because process adds to its output buffer
    // while processReplacing overwrites it. The two signs also tell the channels apart.
    std::vector<float> fol(frames, 0.125f), four(frames, -0.125f);
    const int block = kBlocks[scene];
    for (int done = 0; done < frames; done += block) {
      // The last block is cut to the frames that are left, so the pointers never run past the
      // buffers.
      int n = frames - done < block ? frames - done : block;
      double* in[] = {left.data() + done, right.data() + done};
      double* out[] = {outL.data() + done, outR.data() + done};
      // The double and the float call of a block go to the same instance, one after the other, so
      // each moves on the state that the other starts from.
      effect->processDoubleReplacing(effect, in, out, n);
      float* fin[] = {fl.data() + done, fr.data() + done};
      float* fout[] = {fol.data() + done, four.data() + done};
      // Scenes 1, 3 and 5 take the adding call and the others the replacing one.
      if (scene % 2) {
        effect->process(effect, fin, fout, n);
      } else {
        effect->processReplacing(effect, fin, fout, n);
      }
    }
    // The channels follow one another whole, doubles before floats. Widening a float to double is
    // exact, so no difference is hidden or added.
    result.insert(result.end(), outL.begin(), outL.end());
    result.insert(result.end(), outR.begin(), outR.end());
    result.insert(result.end(), fol.begin(), fol.end());
    result.insert(result.end(), four.begin(), four.end());
  }
  // Processing stops before the instance is closed, and the effect pointer must not be used after
  // effClose.
  dispatch(effMainsChanged, 0, 0, nullptr, 0.0f);
  dispatch(effClose, 0, 0, nullptr, 0.0f);

  return Write(result, outputPath);
}

// One VST3 call of n frames in one sample size, with changes in its queue.
template <typename Sample>
void ProcessVst3(vst3::IAudioProcessor* processor, Sample** in, Sample** out, int n, FixedParameterChanges* changes) {
  // The sample type is deduced from the channel arrays. A null queue stands for a call without
  // parameter changes.
  StereoProcessCall call(in, out, n, changes);
  processor->process(call.data);
}

// Follows the scenes, seeds and block lengths of Render, so that the two outputs line up sample by
// sample.
int RenderVst3(const char* bundlePath, const char* outputPath) {
  Vst3Bundle bundle;
  vst3::PClassInfo info{};
  void* object = nullptr;
  // The checks run from left to right, so the factory is used only once the bundle is open, and
  // the class id only once it has been read. The first class of the factory is the one rendered.
  if (!bundle.Open(bundlePath) || bundle.Factory()->getClassInfo(0, &info) != vst3::kResultOk ||
      bundle.Factory()->createInstance(info.cid, vst3::kIComponentIid.bytes, &object) != vst3::kResultOk ||
      !object) {
    std::fprintf(stderr, "crossrender: %s gave no instance: %s\n", bundlePath, bundle.Error().c_str());
    return 1;
  }
  auto* component = static_cast<vst3::IComponent*>(object);
  void* face = nullptr;
  component->initialize(nullptr);
  // The query hands out a second reference to the plug-in, which is why both pointers are released
  // at the end.
  component->queryInterface(vst3::kIAudioProcessorIid.bytes, &face);
  auto* processor = static_cast<vst3::IAudioProcessor*>(face);
  if (!processor) return 1;
  vst3::ProcessSetup setup{vst3::ProcessModes::kRealtime, vst3::SymbolicSampleSizes::kSample64, 512, 48000.0};
  // VST 3 wants the setup before the component is activated, and activation before processing
  // starts.
  processor->setupProcessing(setup);
  component->setActive(1);
  processor->setProcessing(1);

  // The program parameter follows the seven; both changes come with the
  // first block of each scene.
  constexpr vst3::ParamID kProgram = 7;
  constexpr vst3::ParamID kSpread = 4;
  std::vector<double> result;
  for (int scene = 0; scene < kScenes; ++scene) {
    std::vector<double> left, right;
    MakeInput(left, right, kFrames, 1234u + static_cast<std::uint32_t>(scene));
    if (scene == kScenes - 1) MixInHardValues(left, right);
    std::vector<double> outL(kFrames), outR(kFrames);
    std::vector<float> fl(left.begin(), left.end()), fr(right.begin(), right.end());
    std::vector<float> fol(kFrames, 0.125f), four(kFrames, -0.125f);
    const int block = kBlocks[scene];
    for (int done = 0; done < kFrames; done += block) {
      const int n = kFrames - done < block ? kFrames - done : block;
      // A fresh queue for each block keeps the changes of the first one from being sent again.
      FixedParameterChanges changes;
      if (done == 0) {
        // VST 3 parameter values run from 0 to 1, so the program number is divided by 9: program 5
        // becomes about 0.5556.
        changes.Queue(kProgram)->Add(0, kPrograms[scene] / 9.0);
        // The product is formed in float and only then widened, which gives exactly the value that
        // Render passes to setParameter.
        changes.Queue(kSpread)->Add(0, static_cast<double>(0.1f * static_cast<float>(scene)));
      }
      double* in[] = {left.data() + done, right.data() + done};
      double* out[] = {outL.data() + done, outR.data() + done};
      ProcessVst3(processor, in, out, n, &changes);
      float* fin[] = {fl.data() + done, fr.data() + done};
      float* fout[] = {fol.data() + done, four.data() + done};
      // The double call has already delivered the changes of this block, so the float call carries
      // none. VST 3 has no separate adding call, so every scene takes the same path here.
      ProcessVst3(processor, fin, fout, n, nullptr);
    }
    result.insert(result.end(), outL.begin(), outL.end());
    result.insert(result.end(), outR.begin(), outR.end());
    result.insert(result.end(), fol.begin(), fol.end());
    result.insert(result.end(), four.begin(), four.end());
  }
  // The shutdown mirrors the start: processing, then activation, then the processor reference. The
  // component is terminated before its last reference goes.
  processor->setProcessing(0);
  component->setActive(0);
  processor->release();
  component->terminate();
  component->release();
  return Write(result, outputPath);
}

// Appends the samples of a file to values. A file that cannot be opened or holds no whole sample
// counts as a failure.
bool Load(const char* path, std::vector<double>& values) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  unsigned char bytes[8];
  // A tail of fewer than eight bytes ends the loop and is dropped.
  while (std::fread(bytes, 1, 8, f) == 8) {
    std::uint64_t bits = 0;
    // The byte is widened before the shift, since an int could not be shifted by up to 56 bits.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    values.push_back(v);
  }
  std::fclose(f);
  return !values.empty();
}

// Holds each further file against the first one. A failure is remembered in status but does not
// end the loop, so every file gets its line of output.
int Compare(double limit, int count, char** paths) {
  std::vector<double> reference;
  if (!Load(paths[0], reference)) {
    std::fprintf(stderr, "crossrender: cannot read %s\n", paths[0]);
    return 1;
  }
  int status = 0;
  for (int k = 1; k < count; ++k) {
    std::vector<double> other;
    // Equal lengths are required here because the loops below index both vectors with the size of
    // the reference.
    if (!Load(paths[k], other) || other.size() != reference.size()) {
      std::fprintf(stderr, "crossrender: %s is missing or has another length\n", paths[k]);
      status = 1;
      continue;
    }
    if (limit == 0.0) {
      // Bit for bit, NaNs and the signs of zeros included.
      std::size_t differing = 0;
      for (std::size_t i = 0; i < reference.size(); ++i) {
        // The bits are compared as integers because a NaN never equals itself as a double, while
        // 0.0 and -0.0 do compare equal.
        std::uint64_t a, b;
        std::memcpy(&a, &other[i], sizeof a);
        std::memcpy(&b, &reference[i], sizeof b);
        if (a != b) ++differing;
      }
      std::printf("crossrender: %s vs %s: %zu samples, %zu differ in any bit\n", paths[0], paths[k],
                  reference.size(), differing);
      if (differing) status = 1;
      continue;
    }
    double worst = 0;
    bool finite = true;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      // A non-finite sample on either side fails the comparison. It needs its own flag because
      // fmax drops a NaN: two infinities of the same sign differ by NaN and would leave worst
      // unchanged.
      finite = finite && std::isfinite(other[i]) && std::isfinite(reference[i]);
      worst = std::fmax(worst, std::fabs(other[i] - reference[i]));
    }
    std::printf("crossrender: %s vs %s: %zu samples, maximum difference %.3g\n", paths[0], paths[k],
                reference.size(), worst);
    // A difference equal to the limit still passes.
    if (!finite || worst > limit) status = 1;
  }
  return status;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "render") == 0) return Render(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "render-vst3") == 0) return RenderVst3(argv[2], argv[3]);
  // The files start at the fourth argument, so "compare 0 A B" has an argc of 5 and a count of 2.
  // Text that atof cannot read gives 0, which asks for identical bits.
  if (argc >= 5 && std::strcmp(argv[1], "compare") == 0) return Compare(std::atof(argv[2]), argc - 3, argv + 3);
  std::fprintf(stderr,
               "usage: lumeta-crossrender render PLUGIN OUTPUT.raw\n"
               "       lumeta-crossrender render-vst3 BUNDLE OUTPUT.raw\n"
               "       lumeta-crossrender compare LIMIT A.raw B.raw [C.raw ...]\n");
  // Exit code 2 marks a wrong command line, apart from the 1 of a failed render or comparison.
  return 2;
}
