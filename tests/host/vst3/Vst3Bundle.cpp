/*
 * Loads a module's binary, calls its entry function and fetches the factory; Close undoes these
 * steps in reverse order. entered_ is set once the entry function has answered true, and Close
 * calls the exit function only then. A failure before that point just unloads the library, a later
 * one goes through Close. Except when a module was already open, a failed OpenBinary leaves
 * nothing open.
 */
#include "tests/host/vst3/Vst3Bundle.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "vst3/Vst3Module.h"

namespace lumeta {

using namespace vst3;

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string Vst3Bundle::BinaryOf(const std::string& bundlePath) {
  std::string bundle = bundlePath;
  while (bundle.size() > 1 && (bundle.back() == '/' || bundle.back() == '\\')) bundle.pop_back();
  std::size_t cut = bundle.find_last_of("/\\");
  std::string name = cut == std::string::npos ? bundle : bundle.substr(cut + 1);
  // sizeof counts the terminating zero of the suffix, hence the - 1.
  if (EndsWith(name, kBundleSuffix)) name.resize(name.size() - (sizeof kBundleSuffix - 1));
  return bundle + kSeparator + "Contents" + kSeparator + kBundleArchFolder + kSeparator + name + kBundleBinarySuffix;
}

void* Vst3Bundle::Export(const char* name) const {
  if (!library_) return nullptr;
  return reinterpret_cast<void*>(library_->Entry(name));
}

bool Vst3Bundle::OpenBinary(const std::string& binaryPath) {
  if (library_) {
    error_ = "a module is already open";
    return false;
  }
  binaryPath_ = binaryPath;
  library_ = std::make_unique<PluginLibrary>();
  if (!library_->Open(binaryPath)) {
    error_ = "cannot load " + binaryPath + ": " + library_->Error();
    library_.reset();
    return false;
  }
#ifdef _WIN32
  auto entry = reinterpret_cast<InitDllProc>(Export(kInitDllName));
  if (!entry || !Export(kExitDllName)) {
    error_ = "InitDll or ExitDll is not exported";
    library_.reset();
    return false;
  }
  if (!entry()) {
    error_ = "InitDll answered false";
    library_.reset();
    return false;
  }
#else
  auto entry = reinterpret_cast<ModuleEntryProc>(Export(kModuleEntryName));
  // Both exports are checked before the entry function runs, so a module is not entered without a
  // way to leave it.
  if (!entry || !Export(kModuleExitName)) {
    error_ = "ModuleEntry or ModuleExit is not exported";
    library_.reset();
    return false;
  }
  // ModuleEntry takes the handle dlopen gave; asking again for the loaded
  // file answers that handle without loading anything.
  std::string file = binaryPath.find('/') == std::string::npos ? "./" + binaryPath : binaryPath;
  // A name without a slash would be looked up on the library search path, hence the "./" above.
  // Even with RTLD_NOLOAD a successful dlopen adds a reference, which dlclose gives back; the
  // handle stays valid because library_ still holds the file.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  if (!entry(handle)) {
    error_ = "ModuleEntry answered false";
    library_.reset();
    return false;
  }
#endif
  // Set before the factory is fetched, so that Close calls the exit function on the two failures
  // below.
  entered_ = true;
  auto getFactory = reinterpret_cast<GetPluginFactoryProc>(Export(kGetPluginFactoryName));
  if (!getFactory) {
    error_ = "GetPluginFactory is not exported";
    Close();
    return false;
  }
  factory_ = getFactory();
  if (!factory_) {
    error_ = "GetPluginFactory gave no factory";
    Close();
    return false;
  }
  return true;
}

bool Vst3Bundle::Close() {
  if (!library_) return true;
  // The factory's code lives in the module, so it is released before the exit function and the
  // unloading.
  if (factory_) factoryRelease_ = factory_->release();
  factory_ = nullptr;
  bool answer = true;
  if (entered_) {
#ifdef _WIN32
    auto exit = reinterpret_cast<ExitDllProc>(Export(kExitDllName));
#else
    auto exit = reinterpret_cast<ModuleExitProc>(Export(kModuleExitName));
#endif
    answer = exit ? exit() : false;
  }
  entered_ = false;
  library_.reset();
  return answer;
}

}  // namespace lumeta
