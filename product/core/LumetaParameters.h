#pragma once

#include <cstddef>

#include "framework/IEffectBase.h"

namespace lumeta {

// The parameters in their order, which is also their index for every host
// and in every saved state.
struct LumetaParameterIndices {
  enum ParameterIndex { kMix = 0, kStages, kFreq, kFeedback, kSpread, kRate, kDepth, kParameterCount };
};

// The identity every instance of the product reports, in every format.
EffectIdentity LumetaIdentity() noexcept;  // [any-thread]

// Defines the seven parameters (names, ranges, defaults) on any plug-in
// base with at least that many records.
void DefineLumetaParameters(IEffectBase& effect) noexcept;  // [gui-thread, construction]

// The name a host shows for value (0..5) of the Stages parameter, by its
// number of sections ("1 section" … "6 sections"); false, and text left
// alone, for any other parameter. Every format that names list steps uses
// it, so they all show the same words.
bool LumetaStepName(int parameter, int value, char* text, std::size_t size) noexcept;  // [any-thread]

// The section index (0 for one section) that a Stages value selects. A
// host's normalized value below 0 can bring a value far below the range;
// the engine runs all six sections for any index outside 0..5, so pinning
// to -1..6 before the truncation keeps that answer and keeps the
// conversion defined.
inline int StageIndexOf(double stages) noexcept {
  double pinned = stages < -1.0 ? -1.0 : (stages > 6.0 ? 6.0 : stages);
  return static_cast<int>(pinned);
}

}  // namespace lumeta
