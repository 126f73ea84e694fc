/*
 * Builds one plug-in instance behind a stub host callback, sends it opcodes and audio through the
 * function pointers of its effect record, and aborts on the first answer that breaks a rule. The
 * constructor opens the instance and switches it on at 44.1 kHz with 512-sample blocks, so a
 * caller can process at once. CheckInvariants builds on CheckTextRequest and TakeChunk, while
 * ProcessAndCheck judges the output against the noise it made itself.
 */
#include "tests/fuzz/FuzzHost.h"

#include "framework/IEffectBase.h"
#include "sys/ModuleHandle.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "vst/VstEntry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace lumeta {

namespace {

IEffectVST* MakeLumeta(audioMasterCallback hostCallback) noexcept { return new (std::nothrow) Lumeta(hostCallback); }

// Ignores the effect pointer, so it can answer while the instance is still being built and effect_
// is not yet set.
VstIntPtr VST_CALL Answer(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "fuzz host");
      return 1;
    case audioMasterGetVendorVersion:
      return 1;
    default:
      return 0;
  }
}

// Nonzero, so an untouched byte cannot pass for a terminator.
constexpr unsigned char kGuard = 0xA5;

}  // namespace

FuzzHost::FuzzHost() noexcept {
  // The pictures the library would find in its module.
  SetModuleHandle(EmbeddedResourceModule());
  effect_ = CreateEffectInstance(&MakeLumeta, &Answer);
  if (!effect_) Broken("the entry routine gave no instance");
  // Dispatch uses effect_ unchecked and relies on the abort above. Rate and block size come before
  // effMainsChanged because a VST 2 plug-in takes them while switched off.
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  Dispatch(effSetBlockSize, 0, 512);
  Dispatch(effMainsChanged, 0, 1);
}

FuzzHost::~FuzzHost() {
  // By VST 2 convention effClose makes the plug-in free itself, so effect_ is not deleted here.
  if (effect_) effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr FuzzHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// Callers carry on without a check of their own after a failed test, so this must not return.
void FuzzHost::Broken(const char* what, long detail) noexcept {
  std::fprintf(stderr, "invariant broken: %s (%ld)\n", what, detail);
  std::abort();
}

std::vector<unsigned char> FuzzHost::TakeChunk(bool program) noexcept {
  void* data = nullptr;
  VstIntPtr size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
  if (size <= 0 || !data) Broken(program ? "no program chunk" : "no bank chunk", static_cast<long>(size));
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  return {bytes, bytes + size};
}

// The bound must not exceed the buffer's 512 bytes. A request that writes nothing passes, since a
// plug-in may leave an opcode unanswered.
void FuzzHost::CheckTextRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt,
                                std::size_t bound) noexcept {
  unsigned char buffer[512];
  std::memset(buffer, kGuard, sizeof buffer);
  Dispatch(opcode, index, value, buffer, opt);
  bool touched = false;
  for (std::size_t i = 0; i < bound; ++i) touched = touched || buffer[i] != kGuard;
  // With a bound of 8, seven letters and a terminator pass; eight letters fail even if a
  // terminator follows.
  if (touched && !std::memchr(buffer, '\0', bound)) Broken("text not terminated within its bound", opcode);
  for (std::size_t i = bound; i < sizeof buffer; ++i) {
    if (buffer[i] != kGuard) Broken("text written past its bound", opcode);
  }
}

void FuzzHost::CheckInvariants() noexcept {
  // The record's object pointer must go back to IEffectVST first; only then can the compiler
  // adjust it to the base class.
  IEffectBase* base = static_cast<IEffectVST*>(effect_->object);
  for (int i = 0; i < effect_->numParams; ++i) {
    float normalized = effect_->getParameter(effect_, i);
    // Written as a negated range so that NaN, which fails both comparisons, is caught too.
    if (!(normalized >= 0.0f && normalized <= 1.0f)) Broken("getParameter outside 0..1", i);
    const IParameter* p = base->Param(i);
    if (!(p->Value() >= p->Min() && p->Value() <= p->Max())) Broken("parameter value outside its range", i);
    for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
      CheckTextRequest(opcode, i, 0, 0.0f, kVstMaxParamStrLen);
    }
  }
  CheckTextRequest(effGetProgramName, 0, 0, 0.0f, kVstMaxProgNameLen);
  for (int i = 0; i < effect_->numPrograms; ++i)
    CheckTextRequest(effGetProgramNameIndexed, i, 0, 0.0f, kVstMaxProgNameLen);
  for (bool program : {true, false}) {
    std::vector<unsigned char> saved = TakeChunk(program);
    // The plug-in gets a writable pointer, so it is handed a copy and the reference bytes stay
    // intact.
    std::vector<unsigned char> copy = saved;
    if (Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(copy.size()), copy.data()) != 1) {
      Broken(program ? "own program chunk refused" : "own bank chunk refused");
    }
    if (TakeChunk(program) != saved)
      Broken(program ? "program chunk changed on reload" : "bank chunk changed on reload");
  }
}

void FuzzHost::ProcessAndCheck(int callback, int frames, double peak) noexcept {
  if (frames > kMaxFrames) return;
  if (frames < 0) {
    // Nothing to read or write; the plug-in must simply do nothing.
    effect_->processDoubleReplacing(effect_, nullptr, nullptr, frames);
    effect_->processReplacing(effect_, nullptr, nullptr, frames);
    return;
  }
  // Static because the eight arrays take 768 KiB, a lot for a stack. All instances share them, so
  // two threads must not process at once.
  static double inL[kMaxFrames], inR[kMaxFrames], outL[kMaxFrames], outR[kMaxFrames];
  static float inLf[kMaxFrames], inRf[kMaxFrames], outLf[kMaxFrames], outRf[kMaxFrames];
  for (int i = 0; i < frames; ++i) {
    seed_ = seed_ * 1664525u + 1013904223u;  // Numerical Recipes' LCG
    // Maps the 32-bit state to -1 up to just below 1, then scales by peak. The first state from
    // seed 1 is 1015568748, giving about -0.527 of the peak.
    double x = (static_cast<double>(seed_) / 4294967296.0 * 2.0 - 1.0) * peak;
    inL[i] = x;
    inR[i] = -x;
    inLf[i] = static_cast<float>(x);
    inRf[i] = static_cast<float>(-x);
    // Zeros let the accumulating callback be judged like the replacing ones: the sum is the
    // plug-in's output alone.
    outL[i] = outR[i] = 0.0;
    outLf[i] = outRf[i] = 0.0f;
  }
  bool single = callback != 0;
  if (!single) {
    double* in[] = {inL, inR};
    double* out[] = {outL, outR};
    effect_->processDoubleReplacing(effect_, in, out, frames);
  } else {
    float* in[] = {inLf, inRf};
    float* out[] = {outLf, outRf};
    if (callback == 1) {
      effect_->processReplacing(effect_, in, out, frames);
    } else {
      effect_->process(effect_, in, out, frames);
    }
  }
  // At Mix 0 the plug-in passes the host's samples on untouched, whatever
  // they are; anything it computes itself is finite within full scale.
  auto sane = [](double out, double in) { return std::fabs(out) <= 1.0 || std::memcmp(&out, &in, sizeof out) == 0; };
  // NaN fails the magnitude test and passes only if it equals the input bit for bit. Floats widen
  // to double exactly, so an untouched sample still matches.
  for (int i = 0; i < frames; ++i) {
    bool ok =
        single ? sane(outLf[i], inLf[i]) && sane(outRf[i], inRf[i]) : sane(outL[i], inL[i]) && sane(outR[i], inR[i]);
    if (!ok) Broken("output not finite within +-1", i);
  }
}

}  // namespace lumeta
