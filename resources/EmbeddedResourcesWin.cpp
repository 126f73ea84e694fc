#include "resources/EmbeddedResources.h"

#include "sys/ResourceLookup.h"

namespace {
const char kAnchor = 0;
}

void* EmbeddedResourceModule() noexcept { return ModuleContaining(&kAnchor); }
