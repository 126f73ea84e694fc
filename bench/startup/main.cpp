// lumeta-startup-bench: what a host pays to make the first instance of a
// shipped library in a fresh process, next to the second. Hosts scan and
// bridge plug-ins one process at a time, so the first instance is the one
// every scan pays for.
//
//   lumeta-startup-bench PLUGIN
//
// Loads the library, then times VSTPluginMain plus effOpen for a first and
// a second instance, in microseconds. One fresh process measures once; the
// script (bench/run-startup-bench.sh) runs it many times and takes medians.
// Prints, for scripts:
//   result <load us> <first us> <second us>
// It is a plain program so that the same source builds for Windows and
// runs under wine next to the Linux library.

#include "tools/loader/PluginLibrary.h"

#include <chrono>
#include <cstdio>

namespace lumeta {

namespace {

VstIntPtr VST_CALL QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

double NowUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

AEffect* CreateOpened(PluginEntry entry) {
  AEffect* effect = entry(&QuietHost);
  if (effect) effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  return effect;
}

}  // namespace

}  // namespace lumeta

int main(int argc, char** argv) {
  using namespace lumeta;
  if (argc != 2) {
    std::fprintf(stderr, "usage: lumeta-startup-bench PLUGIN\n");
    return 2;
  }
  const double t0 = NowUs();
  PluginLibrary library;
  if (!library.Open(argv[1])) {
    std::fprintf(stderr, "lumeta-startup-bench: cannot load %s: %s\n", argv[1], library.Error().c_str());
    return 1;
  }
  PluginEntry entry = library.Entry("VSTPluginMain");
  if (!entry) {
    std::fprintf(stderr, "lumeta-startup-bench: %s exports no VSTPluginMain\n", argv[1]);
    return 1;
  }
  const double t1 = NowUs();
  AEffect* first = CreateOpened(entry);
  const double t2 = NowUs();
  AEffect* second = CreateOpened(entry);
  const double t3 = NowUs();
  if (!first || !second) {
    std::fprintf(stderr, "lumeta-startup-bench: %s made no instance\n", argv[1]);
    return 1;
  }
  second->dispatcher(second, effClose, 0, 0, nullptr, 0.0f);
  first->dispatcher(first, effClose, 0, 0, nullptr, 0.0f);
  std::printf("result %.1f %.1f %.1f\n", t1 - t0, t2 - t1, t3 - t2);
  return 0;
}
