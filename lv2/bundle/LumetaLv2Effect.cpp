/*
 * Builds the plug-in object in two steps: its parameters are defined first, then the factory
 * programs are added.
 */
#include "lv2/bundle/LumetaLv2Effect.h"

#include "product/core/FactoryPrograms.h"

namespace lumeta {

LumetaLv2Effect::LumetaLv2Effect() noexcept
    : LumetaSoundHooks<ILv2Effect>(kParameterCount, "1-1 2-2", 10, LumetaIdentity()) {
  DefineLumetaParameters(*this);
  AddFactoryPrograms(*this);
}

}  // namespace lumeta
