#pragma once

#include "vst/VstAbi.h"

#include <cstddef>
#include <vector>

namespace lumeta {

// One plug-in instance made through the entry point's own routine and
// driven through its effect record, with the checks that must hold after
// every step a host takes. A broken check prints what broke and aborts,
// which the fuzzer reports as a crash with the input that caused it.
class FuzzHost {
 public:
  FuzzHost() noexcept;
  ~FuzzHost();
  FuzzHost(const FuzzHost&) = delete;
  FuzzHost& operator=(const FuzzHost&) = delete;

  AEffect* Effect() const noexcept { return effect_; }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) noexcept;

  // The instance's saved state, copied out of the buffer it lent.
  std::vector<unsigned char> TakeChunk(bool program) noexcept;

  // Parameters finite in 0..1 (and their real values in range), every
  // text terminated inside its bound with nothing written past it, and
  // both chunks saved, loaded and saved again to identical bytes.
  void CheckInvariants() noexcept;

  // Runs frames through one of the three callbacks (0 double replacing,
  // 1 single replacing, 2 single accumulating onto zeros) with noise of the
  // given peak, and checks that every output sample is finite within +-1.
  // A negative count goes to the callbacks with no buffers at all.
  void ProcessAndCheck(int callback, int frames, double peak) noexcept;

  // Writes a text-out request's answer into a guarded buffer and checks
  // that it is terminated within bound bytes and nothing lies past it.
  void CheckTextRequest(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt, std::size_t bound) noexcept;

  [[noreturn]] static void Broken(const char* what, long detail = 0) noexcept;

  static constexpr int kMaxFrames = 16384;

 private:
  AEffect* effect_ = nullptr;
  unsigned seed_ = 1;
};

}  // namespace lumeta
