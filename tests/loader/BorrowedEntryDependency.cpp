// A library that exports the plug-in entry point for a fixture plug-in
// that links against it: the loader must not take this export for the
// plug-in's own.

#include "vst/VstAbi.h"

namespace lumeta {

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) { return nullptr; }

extern "C" __attribute__((visibility("default"))) int LumetaFixtureDependencyValue() { return 7; }

}  // namespace lumeta
