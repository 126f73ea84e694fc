// The library's exported entry points.

#include "product/Lumeta.h"
#include "vst/VstEntry.h"

#include <new>

namespace lumeta {

namespace {
IEffectVST* MakeLumeta(audioMasterCallback hostCallback) noexcept { return new (std::nothrow) Lumeta(hostCallback); }
}  // namespace

#ifdef _WIN32
#define LUMETA_EXPORT
#else
#define LUMETA_EXPORT __attribute__((visibility("default")))
#endif

// Exported as VSTPluginMain and, through a link-level alias, as main (a C++
// function named main cannot return a pointer).
extern "C" LUMETA_EXPORT AEffect* VST_CALL VSTPluginMain(audioMasterCallback hostCallback) noexcept;  // [any-thread]

extern "C" AEffect* VST_CALL VSTPluginMain(audioMasterCallback hostCallback) noexcept {
  return CreateEffectInstance(&MakeLumeta, hostCallback);
}

#ifndef _WIN32
__asm__(".globl main\n\t.type main, @function\n\t.set main, VSTPluginMain");
#endif

}  // namespace lumeta
