#pragma once

#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// One real-time process call on one stereo bus in and one out, as hosts
// make them: the bus records point at the caller's channel tables and the
// call at the records, so the object stays where it was made. The fields
// are open for checks that spoil or vary the call before sending it.
struct StereoProcessCall {
  vst3::AudioBusBuffers input{};
  vst3::AudioBusBuffers output{};
  vst3::ProcessData data{};

  // The tables hold Sample32* or Sample64* as sampleSize says.
  StereoProcessCall(vst3::int32 sampleSize, void** inputs, void** outputs, vst3::int32 frames,
                    vst3::IParameterChanges* in = nullptr, vst3::IParameterChanges* out = nullptr) {
    input.numChannels = 2;
    output.numChannels = 2;
    if (sampleSize == vst3::SymbolicSampleSizes::kSample32) {
      input.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(inputs);
      output.channelBuffers32 = reinterpret_cast<vst3::Sample32**>(outputs);
    } else {
      input.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(inputs);
      output.channelBuffers64 = reinterpret_cast<vst3::Sample64**>(outputs);
    }
    data.processMode = vst3::ProcessModes::kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = in;
    data.outputParameterChanges = out;
  }
  template <typename Sample>
  StereoProcessCall(Sample** inputs, Sample** outputs, vst3::int32 frames, vst3::IParameterChanges* in = nullptr,
                    vst3::IParameterChanges* out = nullptr)
      : StereoProcessCall(sizeof(Sample) == sizeof(float) ? vst3::SymbolicSampleSizes::kSample32
                                                          : vst3::SymbolicSampleSizes::kSample64,
                          reinterpret_cast<void**>(inputs), reinterpret_cast<void**>(outputs), frames, in, out) {}
  StereoProcessCall(const StereoProcessCall&) = delete;
  StereoProcessCall& operator=(const StereoProcessCall&) = delete;
};

}  // namespace lumeta
