#pragma once

#include "vst/IEffectVST.h"

namespace lumeta {

// Makes one plug-in object for a host; null when none results.
using EffectFactory = IEffectVST* (*)(audioMasterCallback hostCallback) noexcept;

// The body of the exported entry point: builds one instance under the
// process-wide creation lock, gives every program slot the product left
// free the current state, and answers the instance's record (or null).
AEffect* CreateEffectInstance(EffectFactory factory, audioMasterCallback hostCallback) noexcept;  // [any-thread]

}  // namespace lumeta
