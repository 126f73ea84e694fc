/*
 * Loads a plug-in library, creates effects from its entry point and plays the host for them, while
 * keeping a record for checks to inspect. An effect's user field points at its own log, where the
 * callback files each request; requests from effects without one go to a single process-wide log.
 * Effects run code inside the library, so it has to stay loaded until the context has closed them.
 * Failures are counted and not thrown, and checks sit in a process-wide registry.
 */
#include "tools/testhost/Host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

PluginLibrary::~PluginLibrary() {
  if (!handle_) return;
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

bool PluginLibrary::Open(const std::string& path) {
  path_ = path;
  // One object holds one library: a second call returns false and leaves the loaded one in place.
  if (handle_) return false;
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
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a check; RTLD_LOCAL
  // keeps the plug-in's symbols from resolving references in libraries loaded later.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    // Reading the error also clears it, so a second dlerror call would give null; hence the local.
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
  return reinterpret_cast<PluginEntry>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)));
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
  // With the reference count unchanged, the destructor's single FreeLibrary still balances the
  // load.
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

int InstanceLog::Count(VstInt32 opcode) const {
  return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                        [opcode](const HostRequest& r) { return r.opcode == opcode; }));
}

InstanceLog& UnattachedRequests() {
  static InstanceLog log;
  return log;
}

namespace {
void CopyText(void* ptr, const char* text, std::size_t capacity) {
  if (!ptr) return;
  char* out = static_cast<char*>(ptr);
  // strncpy adds no terminator when the text fills the count, and pads shorter text with zeros.
  // With capacity 8, at most seven characters are kept and all eight bytes are written, so the
  // buffer must hold the full capacity.
  std::strncpy(out, text, capacity - 1);
  out[capacity - 1] = '\0';
}
}  // namespace

VstIntPtr VST_CALL HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  // While the entry point runs, Create has not yet set the user field, so requests made then
  // normally land in the shared log.
  InstanceLog* log = effect && effect->user ? static_cast<InstanceLog*>(effect->user) : &UnattachedRequests();
  log->requests.push_back(HostRequest{opcode, index, value, opt});
  switch (opcode) {
    case audioMasterVersion:
      return kHostVstVersion;
    case audioMasterGetSampleRate:
      return kHostSampleRate;
    case audioMasterGetBlockSize:
      return kHostBlockSize;
    case audioMasterGetVendorString:
      CopyText(ptr, kHostVendor, kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyText(ptr, kHostProduct, kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return kHostVendorVersion;
    default:
      return 0;
  }
}

HostContext::HostContext(const PluginLibrary& library) : library_(library) {
  // The shared log outlives contexts, so requests left from an earlier one are dropped here.
  UnattachedRequests().requests.clear();
}

HostContext::~HostContext() {
  // Newest first, the way a host tears down what it built.
  while (!instances_.empty()) Close(instances_.back().effect);
}

AEffect* HostContext::Create(const char* entryName) {
  PluginEntry entry = library_.Entry(entryName);
  if (!entry) {
    Fail("the library does not export %s", entryName);
    return nullptr;
  }
  AEffect* effect = entry(&HostCallback);
  if (!effect) {
    Fail("%s returned no effect record", entryName);
    return nullptr;
  }
  // The log lives on the heap so that its address, stored in the effect, survives the vector
  // growing or erasing.
  Instance instance{effect, std::make_unique<InstanceLog>()};
  effect->user = instance.log.get();
  instances_.push_back(std::move(instance));
  return effect;
}

void HostContext::Close(AEffect* effect) {
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [effect](const Instance& i) { return i.effect == effect; });
  if (it == instances_.end()) return;
  // The log must outlive the call: the plug-in may still report to the
  // host while it closes.
  std::unique_ptr<InstanceLog> log = std::move(it->log);
  // Erasing before effClose means a repeated Close finds nothing and returns, and the destructor's
  // loop advances even for an effect without a dispatcher.
  instances_.erase(it);
  if (effect->dispatcher) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr HostContext::Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  if (!effect || !effect->dispatcher) {
    Fail("no dispatcher to send opcode %d to", static_cast<int>(opcode));
    return 0;
  }
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

InstanceLog& HostContext::Log(AEffect* effect) {
  for (Instance& i : instances_) {
    if (i.effect == effect) return *i.log;
  }
  return UnattachedRequests();
}

void HostContext::Fail(const char* format, ...) {
  ++failures_;
  // Only the first message is kept, cut to 511 characters; later failures just raise the count.
  if (failures_ > 1) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  firstFailure_ = text;
}

namespace {
std::vector<Check>& Checks() {
  // Built on first use, so checks can register from static initialisers in other files, whatever
  // their order.
  static std::vector<Check> checks;
  return checks;
}
}  // namespace

void RegisterCheck(std::string name, CheckFunction run) { Checks().push_back(Check{std::move(name), std::move(run)}); }

const std::vector<Check>& RegisteredChecks() { return Checks(); }
