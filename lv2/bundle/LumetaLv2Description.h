#pragma once

#include "lv2/Lv2ProductInfo.h"

namespace lumeta {

// How the product presents itself as an LV2 plug-in, the same to the
// plug-in library and its UI: its URIs, the swept-frequency bar as a
// control output, and the stage selector's values named by their number of
// sections. Neither the plug-in's object nor the UI's is filled in.
Lv2ProductInfo LumetaLv2Description() noexcept;  // [any-thread]

}  // namespace lumeta
