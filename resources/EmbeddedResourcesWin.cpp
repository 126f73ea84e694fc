/*
 * Identifies the module holding this code by the address of a constant compiled into it.
 */
#include "resources/EmbeddedResources.h"

#include "sys/ResourceLookup.h"

namespace lumeta {

namespace {
const char kAnchor = 0;
}

void* EmbeddedResourceModule() noexcept { return ModuleContaining(&kAnchor); }

}  // namespace lumeta
