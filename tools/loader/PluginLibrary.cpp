#include "tools/loader/PluginLibrary.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace lumeta {

PluginLibrary::~PluginLibrary() {
  if (!handle_) return;
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

bool PluginLibrary::Open(const std::string& path) {
  if (handle_) {
    error_ = "a library is already loaded from " + path_;
    return false;
  }
  path_ = path;
#ifdef _WIN32
  handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (!handle_) {
    char text[64];
    std::snprintf(text, sizeof text, "LoadLibrary error %lu", static_cast<unsigned long>(GetLastError()));
    error_ = text;
    return false;
  }
#else
  // A path without a slash would make the loader search the library path
  // instead of loading the file named on the command line.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* text = dlerror();
    error_ = text ? text : "dlopen failed";
    return false;
  }
#endif
  return true;
}

PluginEntry PluginLibrary::Entry(const char* name) const {
  if (!handle_ || !name) return nullptr;
#ifdef _WIN32
  return reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)));
#else
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol) return nullptr;
  // dlsym also searches the libraries the plug-in depends on; an entry
  // point found there is not the plug-in's own.
  if (!Owns(symbol)) return nullptr;
  return reinterpret_cast<PluginEntry>(symbol);
#endif
}

bool PluginLibrary::Owns(const void* address) const {
  if (!handle_ || !address) return false;
#ifdef _WIN32
  HMODULE owner = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &owner)) {
    return false;
  }
  return owner == static_cast<HMODULE>(handle_);
#else
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return false;
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return false;
  return std::strcmp(info.dli_fname, map->l_name) == 0;
#endif
}

}  // namespace lumeta
