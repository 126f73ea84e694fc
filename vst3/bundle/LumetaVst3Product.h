#pragma once

#include "vst3/Vst3ProductInfo.h"

namespace lumeta {

// How the product presents itself as a VST3 plug-in: its fixed class id,
// the factory's texts, the swept-frequency bar as a read-only parameter and
// the stage selector's steps named by their number of sections.
const Vst3ProductInfo& LumetaVst3Product() noexcept;  // [any-thread]

}  // namespace lumeta
