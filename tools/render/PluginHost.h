#pragma once

#include <string>

#include "tools/loader/PluginLibrary.h"
#include "vst/VstAbi.h"

namespace lumeta {

// A minimal host for one plug-in library: loads it through its exported
// entry point and drives it through the effect record.
class PluginHost {
 public:
  PluginHost() = default;
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // Answers false with a message in error when the library or its entry
  // point cannot be used.
  bool Load(const std::string& path, std::string& error);
  void Start(double sampleRate, int blockFrames);
  void Stop();

  AEffect* Effect() const { return effect_; }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) const;

  int ParameterCount() const { return effect_ ? effect_->numParams : 0; }
  int ProgramCount() const { return effect_ ? effect_->numPrograms : 0; }
  std::string ParameterName(int index) const;
  std::string ParameterDisplay(int index) const;
  // The unit a host shows after the display text; "" when there is none.
  std::string ParameterLabel(int index) const;
  // The display text a normalized value would have, without changing it.
  std::string DisplayFor(int index, float normalized) const;
  bool ParameterIsContinuous(int index) const;
  std::string ProgramName(int index) const;
  bool SetParameterFromText(int index, const std::string& text) const;

  // Renders frames stereo frames, in pieces of at most the block size.
  void Process(double* left, double* right, double* outLeft, double* outRight, int frames) const;

 private:
  PluginLibrary library_;
  AEffect* effect_ = nullptr;
  int blockFrames_ = 512;
  bool running_ = false;
};

}  // namespace lumeta
