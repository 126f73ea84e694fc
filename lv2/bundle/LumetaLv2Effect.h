#pragma once

#include "lv2/ILv2Effect.h"
#include "product/core/LumetaSoundHooks.h"

namespace lumeta {

// The product as an LV2 plug-in's object: its parameters, programs and
// sound, with no panel (the LV2 UI shows its own).
class LumetaLv2Effect : public LumetaSoundHooks<ILv2Effect> {
 public:
  LumetaLv2Effect() noexcept;
};

}  // namespace lumeta
