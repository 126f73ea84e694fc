// Long runs of what hosts do over and over: loading and unloading the
// library, creating and closing instances. Nothing may pile up.

#include "tests/host/Host.h"

#include <cstdio>
#include <string>
#include <vector>

namespace lumeta {

namespace {

// Budget per cycle for heap growth: allocator bookkeeping may wander a
// little, a leaked block of any real size may not.
constexpr long long kLibraryBytesPerCycle = 1024;
constexpr long long kInstanceBytesPerCycle = 16;

void ProcessSomething(AEffect* effect) {
  std::vector<double> left(256, 0.25), right(256, -0.25), outL(256), outR(256);
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  effect->processDoubleReplacing(effect, in, out, 256);
}

// The run keeps the library under test loaded, and loading the same file
// again only counts up the loader's reference: the cycles load a copy,
// which is really mapped and unmapped every time.
std::string CopyOfLibrary(HostContext& host) {
  const std::string& path = host.Library().Path();
  std::size_t cut = path.find_last_of("/\\");
  std::string copy = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + "cycled-" +
                     (cut == std::string::npos ? path : path.substr(cut + 1));
  if (!CopyFileBytes(path, copy)) {
    host.Fail("could not copy %s to %s", path.c_str(), copy.c_str());
    return "";
  }
  return copy;
}

// Loads the library afresh, creates, opens, processes and closes one
// instance, and unloads it again.
bool LibraryCycle(HostContext& host, const std::string& path) {
  PluginLibrary library;
  if (!library.Open(path)) {
    host.Fail("loading %s failed: %s", path.c_str(), library.Error().c_str());
    return false;
  }
  HostContext inner(library);
  AEffect* effect = CreateRunning(inner, 44100.0f, 256);
  if (!effect) {
    host.Fail("a reloaded library gave no instance: %s", inner.FirstFailure().c_str());
    return false;
  }
  ProcessSomething(effect);
  inner.Close(effect);
  return true;
}

}  // namespace

TESTHOST_CHECK(LibraryLoadCyclesLeaveNothingBehind, "cycles.library") {
#ifdef _WIN32
  const long long cycles = EnvironmentCount("LUMETA_LIBRARY_CYCLES", 200);
#else
  const long long cycles = EnvironmentCount("LUMETA_LIBRARY_CYCLES", 1000);
#endif
  std::string path = CopyOfLibrary(host);
  if (path.empty()) return;
  // The first rounds settle the host's own lazily made state.
  bool ok = true;
  for (int i = 0; i < 5 && ok; ++i) ok = LibraryCycle(host, path);
  long long before = HeapBytesInUse();
  for (long long i = 0; i < cycles && ok; ++i) ok = LibraryCycle(host, path);
  long long grown = HeapBytesInUse() - before;
  std::remove(path.c_str());
  if (!ok) return;
  std::printf("cycles.library: %lld load/create/open/close/unload cycles, heap in use %lld bytes, grew by %lld\n",
              cycles, before, grown);
  if (grown > kLibraryBytesPerCycle * cycles) {
    host.Fail("the heap grew by %lld bytes per load and unload", grown / cycles);
  }
}

TESTHOST_CHECK(InstanceCyclesLeaveNothingBehind, "cycles.instances") {
  const long long cycles = EnvironmentCount("LUMETA_INSTANCE_CYCLES", 1000);
  for (int i = 0; i < 5; ++i) {
    AEffect* effect = CreateRunning(host, 44100.0f, 256);
    if (!effect) return;
    ProcessSomething(effect);
    host.Close(effect);
  }
  long long before = HeapBytesInUse();
  for (long long i = 0; i < cycles; ++i) {
    AEffect* effect = CreateRunning(host, 44100.0f, 256);
    if (!effect) return;
    ProcessSomething(effect);
    host.Close(effect);
  }
  long long grown = HeapBytesInUse() - before;
  std::printf("cycles.instances: %lld create/process/close cycles, heap in use %lld bytes, grew by %lld\n", cycles,
              before, grown);
  if (grown > kInstanceBytesPerCycle * cycles) {
    host.Fail("the heap grew by %lld bytes per instance", grown / cycles);
  }
}

}  // namespace lumeta
