// The VST3 module's exported entry points.

#include "vst3/Vst3Factory.h"
#include "vst3/Vst3Module.h"
#include "vst3/bundle/LumetaVst3Product.h"

#ifdef _WIN32
#define LUMETA_EXPORT __declspec(dllexport)
#else
#define LUMETA_EXPORT __attribute__((visibility("default")))
#endif

namespace lumeta {
namespace {
Vst3Factory& Factory() noexcept {
  static Vst3Factory factory(LumetaVst3Product());
  return factory;
}
}  // namespace
}  // namespace lumeta

extern "C" {

LUMETA_EXPORT lumeta::vst3::IPluginFactory* LUMETA_VST3_CALL GetPluginFactory() noexcept;  // [gui-thread]

lumeta::vst3::IPluginFactory* LUMETA_VST3_CALL GetPluginFactory() noexcept {
  lumeta::Vst3Factory& factory = lumeta::Factory();
  factory.addRef();
  return &factory;
}

// Hosts may call the entry and exit functions more than once; the module
// holds no state that they would set up or tear down, so each answers yes.
#ifdef _WIN32
LUMETA_EXPORT bool InitDll() noexcept;  // [load-time]
LUMETA_EXPORT bool ExitDll() noexcept;  // [load-time]
bool InitDll() noexcept { return true; }
bool ExitDll() noexcept { return true; }
#else
LUMETA_EXPORT bool ModuleEntry(void* sharedLibraryHandle) noexcept;  // [load-time]
LUMETA_EXPORT bool ModuleExit() noexcept;                            // [load-time]
bool ModuleEntry(void*) noexcept { return true; }
bool ModuleExit() noexcept { return true; }
#endif
}
