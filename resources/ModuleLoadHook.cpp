// The module-load hook of every plug-in module: it stores the handle the
// editor finds its pictures with. Compiled into each module (a hook in a
// static library would not be linked in, as nothing refers to it).

#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"

#ifdef _WIN32
#include <windows.h>

// The C++ runtime is linked in statically, and its emergency exception
// pool (some 73 kB on x86-64, 18 kB on x86) is allocated at load and never
// given back: a host that loads and unloads the library per scan or per
// project would lose it every time. This runtime hook frees it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

// Every notification hands over the module's instance handle, which the
// editor needs to find its pictures.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) noexcept;  // [load-time]

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) noexcept {
  lumeta::SetModuleHandle(instance);
  // Only on FreeLibrary (reserved is null): at process exit the memory goes
  // anyway, and other threads may already be gone mid-way.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
#else
// Where there is no module-load notification carrying a handle, the
// library's "module" is the table of pictures linked into it.
__attribute__((constructor)) static void StoreModuleHandle() {
  lumeta::SetModuleHandle(lumeta::EmbeddedResourceModule());
}
#endif
