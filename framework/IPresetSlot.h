#pragma once

#include "framework/FixedText.h"
#include "framework/StateChunk.h"

namespace lumeta {

// One program slot: a name, whether it holds a state, and the state bytes.
struct IPresetSlot {
  static constexpr std::size_t kNameCapacity = 255;

  bool initialised = false;
  FixedText<kNameCapacity> name{"empty"};
  StateChunk state;
};

}  // namespace lumeta
