// What hosts do over and over with a VST3 module: making, running and
// dropping instances, and loading and unloading the module. Nothing may
// pile up; the budgets are the VST2 cycle checks'.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr long long kModuleBytesPerCycle = 1024;
constexpr long long kInstanceBytesPerCycle = 16;

// One instance's life as a host leads it: create, initialize, set up,
// activate, process a block, stop, terminate, release. False after a
// failure.
bool InstanceCycle(Vst3Host& host, IPluginFactory* factory) {
  auto instance = host.Create(factory);
  if (!instance || !instance->Start(SymbolicSampleSizes::kSample64, 44100.0, 256)) return false;
  std::vector<double> left(256, 0.25), right(256, -0.25), outL(256), outR(256);
  double* in[] = {left.data(), right.data()};
  double* out[] = {outL.data(), outR.data()};
  FixedParameterChanges changes;
  changes.Queue(2)->Add(17, 0.75);
  if (instance->Process64(in, out, 256, &changes) != kResultOk) {
    host.Fail("process was refused");
    return false;
  }
  uint32 references = instance->Destroy();
  if (references != 0) {
    host.Fail("the component's last release left %u references", references);
    return false;
  }
  return true;
}

// The run keeps the module under test loaded, and loading the same file
// again only counts up the loader's reference: the cycles load a copy in
// the working folder (never inside the bundle, which is shipped).
std::string CopyOfBinary(Vst3Host& host) {
  const std::string& path = host.Bundle().BinaryPath();
  std::size_t cut = path.find_last_of("/\\");
#ifdef _WIN32
  std::string copy = ".\\vst3-cycled-" + (cut == std::string::npos ? path : path.substr(cut + 1));
#else
  std::string copy = "./vst3-cycled-" + (cut == std::string::npos ? path : path.substr(cut + 1));
#endif
  if (!CopyFileBytes(path, copy)) {
    host.Fail("could not copy %s to %s", path.c_str(), copy.c_str());
    return "";
  }
  return copy;
}

bool ModuleCycle(Vst3Host& host, const std::string& path) {
  Vst3Bundle module;
  if (!module.OpenBinary(path)) {
    host.Fail("loading %s failed: %s", path.c_str(), module.Error().c_str());
    return false;
  }
  if (!InstanceCycle(host, module.Factory())) return false;
  if (!module.Close()) {
    host.Fail("the module's exit function answered false");
    return false;
  }
  return true;
}

}  // namespace

VST3_CHECK(Vst3InstanceCyclesLeaveNothingBehind, "vst3.cycles.instances") {
  const long long cycles = EnvironmentCount("LUMETA_INSTANCE_CYCLES", 1000);
  bool ok = true;
  for (int i = 0; i < 5 && ok; ++i) ok = InstanceCycle(host, nullptr);
  long long before = HeapBytesInUse();
  for (long long i = 0; i < cycles && ok; ++i) ok = InstanceCycle(host, nullptr);
  long long grown = HeapBytesInUse() - before;
  if (!ok) return;
  std::printf(
      "vst3.cycles.instances: %lld create/initialize/process/terminate/release cycles, heap in use %lld bytes, "
      "grew by %lld\n",
      cycles, before, grown);
  if (grown > kInstanceBytesPerCycle * cycles) host.Fail("the heap grew by %lld bytes per instance", grown / cycles);
}

VST3_CHECK(Vst3ModuleCyclesLeaveNothingBehind, "vst3.cycles.module") {
#ifdef _WIN32
  const long long cycles = EnvironmentCount("LUMETA_LIBRARY_CYCLES", 200);
#else
  const long long cycles = EnvironmentCount("LUMETA_LIBRARY_CYCLES", 1000);
#endif
  std::string path = CopyOfBinary(host);
  if (path.empty()) return;
  bool ok = true;
  for (int i = 0; i < 5 && ok; ++i) ok = ModuleCycle(host, path);
  long long before = HeapBytesInUse();
  for (long long i = 0; i < cycles && ok; ++i) ok = ModuleCycle(host, path);
  long long grown = HeapBytesInUse() - before;
  std::remove(path.c_str());
  if (!ok) return;
  std::printf(
      "vst3.cycles.module: %lld load/entry/create/process/release/exit/unload cycles, heap in use %lld bytes, "
      "grew by %lld\n",
      cycles, before, grown);
  if (grown > kModuleBytesPerCycle * cycles)
    host.Fail("the heap grew by %lld bytes per load and unload", grown / cycles);
}

}  // namespace lumeta
