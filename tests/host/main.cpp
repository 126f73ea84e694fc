// lumeta-testhost: loads a plug-in library the way a VST 2.4 host does and
// runs the registered checks against it; with --vst3, loads a VST3 bundle
// the way a VST3 host does and runs the VST3 checks, which compare it with
// the VST2 library loaded into the same process.
//
//   lumeta-testhost [--verbose] <library> [check-prefix...]
//   lumeta-testhost [--verbose] --vst3 <bundle.vst3> <vst2-library> [check-prefix...]
//   lumeta-testhost --list
//   lumeta-testhost --identity <library>
//
// Prints one line per failed check and a summary line; exits 0 when every
// selected check passed, 1 when one failed, 2 on a usage error.

#include "tests/host/Host.h"
#include "tests/host/vst3/Vst3Host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace lumeta {

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: lumeta-testhost [--verbose] <library> [check-prefix...]\n"
               "       lumeta-testhost [--verbose] --vst3 <bundle.vst3> <vst2-library> [check-prefix...]\n"
               "       lumeta-testhost --list\n"
               "       lumeta-testhost --identity <library>\n");
  return 2;
}

std::string BaseName(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

template <typename CheckType>
std::vector<const CheckType*> Sorted(const std::vector<CheckType>& registered) {
  std::vector<const CheckType*> checks;
  for (const CheckType& c : registered) checks.push_back(&c);
  std::sort(checks.begin(), checks.end(), [](const CheckType* a, const CheckType* b) { return a->name < b->name; });
  return checks;
}

bool Selected(const std::string& name, const std::vector<std::string>& prefixes) {
  if (prefixes.empty()) return true;
  for (const std::string& p : prefixes) {
    if (name.compare(0, p.size(), p) == 0) return true;
  }
  return false;
}

std::string Text(const char* buffer) { return buffer[0] ? std::string(buffer) : std::string("-"); }

std::string FourCharCode(VstInt32 id) {
  std::string code;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((static_cast<std::uint32_t>(id) >> shift) & 0xFF);
    code += (c >= 32 && c < 127) ? c : '?';
  }
  return code;
}

// One line a person can compare across the three builds.
int PrintIdentity(const PluginLibrary& library) {
  HostContext host(library);
  AEffect* effect = host.Create();
  if (!effect) {
    std::printf("%s: no effect (%s)\n", BaseName(library.Path()).c_str(), host.FirstFailure().c_str());
    return 1;
  }
  host.Dispatch(effect, effOpen);
  // Larger than any bound the interface documents, zeroed, so that a
  // plug-in that answers nothing leaves an empty text.
  char name[256] = {};
  char vendor[256] = {};
  char product[256] = {};
  host.Dispatch(effect, effGetEffectName, 0, 0, name);
  host.Dispatch(effect, effGetVendorString, 0, 0, vendor);
  host.Dispatch(effect, effGetProductString, 0, 0, product);
  name[sizeof name - 1] = vendor[sizeof vendor - 1] = product[sizeof product - 1] = '\0';
  std::printf("%s: %s by %s (product %s), uniqueID '%s' 0x%08X, version %d, %d programs, %d parameters, "
              "%d in / %d out, flags 0x%X\n",
              BaseName(library.Path()).c_str(), Text(name).c_str(), Text(vendor).c_str(), Text(product).c_str(),
              FourCharCode(effect->uniqueID).c_str(), static_cast<unsigned>(effect->uniqueID),
              static_cast<int>(effect->version), static_cast<int>(effect->numPrograms),
              static_cast<int>(effect->numParams), static_cast<int>(effect->numInputs),
              static_cast<int>(effect->numOutputs), static_cast<unsigned>(effect->flags));
  return 0;
}

// Runs the selected checks, each with a fresh context, and prints the
// failures and the summary; answers the exit code.
template <typename CheckType, typename Run>
int RunChecks(const std::vector<const CheckType*>& checks, const std::vector<std::string>& prefixes, bool verbose,
              const PluginLibrary& library, const std::string& subject, const Run& run) {
  int count = 0;
  int failed = 0;
  for (const CheckType* check : checks) {
    if (!Selected(check->name, prefixes)) continue;
    ++count;
    if (verbose) {
      std::printf("run  %s\n", check->name.c_str());
      std::fflush(stdout);
    }
    HostContext host(library);
    run(*check, host);
    if (host.Failed()) {
      ++failed;
      if (host.Failures() > 1) {
        std::printf("FAIL %s: %s (and %d more)\n", check->name.c_str(), host.FirstFailure().c_str(),
                    host.Failures() - 1);
      } else {
        std::printf("FAIL %s: %s\n", check->name.c_str(), host.FirstFailure().c_str());
      }
    }
    std::fflush(stdout);
  }
  if (count == 0) {
    // A misspelt prefix must not look like a clean run.
    std::printf("testhost: no check matches the given prefixes\n");
    return 2;
  }
  std::printf("testhost: %s: %d checks, %d passed, %d failed\n", BaseName(subject).c_str(), count, count - failed,
              failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  bool verbose = false;
  bool identity = false;
  bool vst3 = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--list") == 0) {
      for (const Check* c : Sorted(RegisteredChecks())) std::printf("%s\n", c->name.c_str());
      for (const Vst3Check* c : Sorted(RegisteredVst3Checks())) std::printf("%s\n", c->name.c_str());
      return 0;
    }
    if (std::strcmp(arg, "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(arg, "--identity") == 0) {
      identity = true;
    } else if (std::strcmp(arg, "--vst3") == 0) {
      vst3 = true;
    } else if (arg[0] == '-' && arg[1] == '-') {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return Usage();
  if (identity && (vst3 || positional.size() != 1)) return Usage();
  if (vst3 && positional.size() < 2) return Usage();

  // With --vst3 the VST2 library is the second name: the one the VST3
  // build is compared with.
  const std::string& libraryPath = positional[vst3 ? 1 : 0];
  PluginLibrary library;
  if (!library.Open(libraryPath)) {
    std::printf("FAIL load: cannot load %s: %s\n", libraryPath.c_str(), library.Error().c_str());
    std::printf("testhost: %s could not be loaded\n", BaseName(libraryPath).c_str());
    return 1;
  }
  if (identity) return PrintIdentity(library);

  std::vector<std::string> prefixes(positional.begin() + (vst3 ? 2 : 1), positional.end());
  if (!vst3) {
    return RunChecks(Sorted(RegisteredChecks()), prefixes, verbose, library, library.Path(),
                     [](const Check& check, HostContext& host) { check.run(host); });
  }
  Vst3Bundle bundle;
  if (!bundle.Open(positional[0])) {
    std::printf("FAIL load: %s\n", bundle.Error().c_str());
    std::printf("testhost: %s could not be loaded\n", BaseName(positional[0]).c_str());
    return 1;
  }
  return RunChecks(Sorted(RegisteredVst3Checks()), prefixes, verbose, library, positional[0],
                   [&bundle](const Vst3Check& check, HostContext& host) {
                     Vst3Host vst3Host(host, bundle);
                     check.run(vst3Host);
                   });
}
