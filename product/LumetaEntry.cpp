// The library's exported entry points and its module-load hook.

#include "sys/ModuleHandle.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "vst/VstEntry.h"

#include <new>

#ifdef _WIN32
#include <windows.h>

// The C++ runtime is linked in statically, and its emergency exception
// pool (some 73 kB on x86-64, 18 kB on x86) is allocated at load and never
// given back: a host that loads and unloads the library per scan or per
// project would lose it every time. This runtime hook frees it.
namespace __gnu_cxx {
void __freeres() noexcept;
}
#endif

namespace lumeta {

namespace {
IEffectVST* MakeLumeta(audioMasterCallback hostCallback) noexcept { return new (std::nothrow) Lumeta(hostCallback); }
}  // namespace

#ifdef _WIN32
// Every notification hands over the module's instance handle, which the
// editor needs to find its pictures.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) noexcept;  // [load-time]

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) noexcept {
  SetModuleHandle(instance);
  // Only on FreeLibrary (reserved is null): at process exit the memory goes
  // anyway, and other threads may already be gone mid-way.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
#define LUMETA_EXPORT
#else
// Where there is no module-load notification carrying a handle, the
// library's "module" is the table of pictures linked into it.
__attribute__((constructor)) static void StoreModuleHandle() { SetModuleHandle(EmbeddedResourceModule()); }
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
