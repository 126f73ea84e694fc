// Test programs that build the product get the panel's pictures the way
// the plug-in library does: the embedded pictures are the module.

#include "sys/ModuleHandle.h"
#include "resources/EmbeddedResources.h"

namespace lumeta {

namespace {
const bool kModuleStored = [] {
  SetModuleHandle(EmbeddedResourceModule());
  return true;
}();
}  // namespace

}  // namespace lumeta
