#pragma once

#include <vector>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// One VST3 instance made through the module's own factory, in process, and
// driven through its interfaces, with the checks that must hold after
// every step a host takes. A broken check prints what broke and aborts
// (FuzzHost::Broken), which the fuzzer reports with the input.
class Vst3FuzzHost {
 public:
  static constexpr vst3::int32 kParameterCount = 9;  // the seven, the program, the bar

  // Created, initialized, set up for 64-bit samples at 44.1 kHz in blocks
  // of up to 512, active and processing.
  Vst3FuzzHost() noexcept;
  ~Vst3FuzzHost();
  Vst3FuzzHost(const Vst3FuzzHost&) = delete;
  Vst3FuzzHost& operator=(const Vst3FuzzHost&) = delete;

  vst3::IComponent* Component() const noexcept { return component_; }
  vst3::IAudioProcessor* Processor() const noexcept { return processor_; }
  vst3::IEditController* Controller() const noexcept { return controller_; }

  // getState's bytes; aborts when it fails.
  std::vector<unsigned char> TakeState() noexcept;
  // What getParamNormalized answers for every id.
  std::vector<double> ControllerValues() noexcept;

  // One block of stereo noise at -12 dB through process (64-bit) with
  // the given changes; every output sample finite within +-1.
  void ProcessAndCheck(int frames, vst3::IParameterChanges* changes = nullptr) noexcept;
  // A host's program change: the Program parameter in a call with no audio.
  void SelectProgram(int program) noexcept;

  // The controller's values finite in 0..1, and the state a well-formed
  // bank of exactly its own length that loads back to the same bytes.
  void CheckInvariants() noexcept;

 private:
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  unsigned seed_ = 1;
};

}  // namespace lumeta
