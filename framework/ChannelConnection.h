#pragma once

#include "framework/GrowBuffer.h"

#include <cstdint>

namespace lumeta {

// One accepted channel configuration: numbers of inputs and outputs.
struct ChannelPair {
  std::int32_t inputs = 0;
  std::int32_t outputs = 0;
};

// The state of one input or output channel.
struct ChannelConnection {
  bool connected = false;
  // This channel's element of the base's data-pointer array.
  double** dataSlot = nullptr;
  // The host's 32-bit output block of the current single-precision call.
  float* hostSingleOutput = nullptr;
  // Block-frames doubles, zero-filled whenever resized.
  GrowBuffer scratch{4096};
  // Empty unless set; nothing in this product sets it.
  GrowBuffer label{128};

  double* ScratchSamples() noexcept {
    return scratch.Size() ? reinterpret_cast<double*>(scratch.Data()) : nullptr;
  }
  int ScratchFrames() const noexcept { return static_cast<int>(scratch.Size() / sizeof(double)); }
  const char* Label() const noexcept {
    return label.Size() ? reinterpret_cast<const char*>(label.Data()) : "";
  }
};

// A short MIDI message: sample offset and three bytes.
struct MidiMessage {
  std::int32_t sampleOffset = 0;
  std::uint8_t status = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
};

// A system-exclusive message; data stays owned by the sender.
struct SysExMessage {
  std::int32_t sampleOffset = 0;
  std::int32_t size = 0;
  const char* data = nullptr;
};

}  // namespace lumeta
