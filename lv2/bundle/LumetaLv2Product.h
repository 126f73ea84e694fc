#pragma once

#include "lv2/Lv2ProductInfo.h"

namespace lumeta {

// How the product presents itself as an LV2 plug-in: its URIs, the
// swept-frequency bar as a control output, and the stage selector's values
// named by their number of sections.
const Lv2ProductInfo& LumetaLv2Product() noexcept;  // [any-thread]

}  // namespace lumeta
