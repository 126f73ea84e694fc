#pragma once

// What a VST3 module exports and where its binary sits in the bundle
// (VST3 ABI facts, sections 5 and 6), for the entry points to come and for
// tools that load a module.

#include "vst3/Vst3Interfaces.h"

namespace lumeta {
namespace vst3 {

// The exports' types, as a host calls them. All are extern "C"; only
// GetPluginFactory takes the interface's convention (__stdcall on Windows
// x86, where mingw must export it undecorated: link with --kill-at).
extern "C" {
// Answers the factory with one reference, which the host releases before
// unloading; may be called more than once.
using GetPluginFactoryProc = IPluginFactory*(LUMETA_VST3_CALL*)();
// Linux: called right after dlopen with its handle, and before dlclose;
// false refuses the load. Hosts reject a module that lacks either.
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
// Windows: called right after LoadLibrary and before FreeLibrary.
using InitDllProc = bool (*)();
using ExitDllProc = bool (*)();
}

constexpr char kGetPluginFactoryName[] = "GetPluginFactory";
constexpr char kModuleEntryName[] = "ModuleEntry";
constexpr char kModuleExitName[] = "ModuleExit";
constexpr char kInitDllName[] = "InitDll";
constexpr char kExitDllName[] = "ExitDll";

// The binary of bundle <Name>.vst3 is Contents/<arch folder>/<Name><suffix>;
// hosts build that path from the bundle's own name, so the two names must
// agree (section 6).
#if defined(_WIN64)
constexpr char kBundleArchFolder[] = "x86_64-win";
constexpr char kBundleBinarySuffix[] = ".vst3";
#elif defined(_WIN32)
constexpr char kBundleArchFolder[] = "x86-win";
constexpr char kBundleBinarySuffix[] = ".vst3";
#elif defined(__x86_64__)
constexpr char kBundleArchFolder[] = "x86_64-linux";
constexpr char kBundleBinarySuffix[] = ".so";
#elif defined(__i386__)
constexpr char kBundleArchFolder[] = "i386-linux";
constexpr char kBundleBinarySuffix[] = ".so";
#endif
constexpr char kBundleSuffix[] = ".vst3";

}  // namespace vst3
}  // namespace lumeta
