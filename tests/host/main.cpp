// lumeta-testhost: loads a plug-in library the way a VST 2.4 host does and
// runs the registered checks against it.
//
//   lumeta-testhost [--verbose] <library> [check-prefix...]
//   lumeta-testhost --list
//   lumeta-testhost --identity <library>
//
// Prints one line per failed check and a summary line; exits 0 when every
// selected check passed, 1 when one failed, 2 on a usage error.

#include "tests/host/Host.h"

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
               "       lumeta-testhost --list\n"
               "       lumeta-testhost --identity <library>\n");
  return 2;
}

std::string BaseName(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::vector<const Check*> SortedChecks() {
  std::vector<const Check*> checks;
  for (const Check& c : RegisteredChecks()) checks.push_back(&c);
  std::sort(checks.begin(), checks.end(), [](const Check* a, const Check* b) { return a->name < b->name; });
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

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  bool verbose = false;
  bool identity = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--list") == 0) {
      for (const Check* c : SortedChecks()) std::printf("%s\n", c->name.c_str());
      return 0;
    }
    if (std::strcmp(arg, "--verbose") == 0) {
      verbose = true;
    } else if (std::strcmp(arg, "--identity") == 0) {
      identity = true;
    } else if (arg[0] == '-' && arg[1] == '-') {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) return Usage();
  if (identity && positional.size() != 1) return Usage();

  PluginLibrary library;
  if (!library.Open(positional[0])) {
    std::printf("FAIL load: cannot load %s: %s\n", positional[0].c_str(), library.Error().c_str());
    std::printf("testhost: %s could not be loaded\n", BaseName(positional[0]).c_str());
    return 1;
  }
  if (identity) return PrintIdentity(library);

  std::vector<std::string> prefixes(positional.begin() + 1, positional.end());
  int run = 0;
  int failed = 0;
  for (const Check* check : SortedChecks()) {
    if (!Selected(check->name, prefixes)) continue;
    ++run;
    if (verbose) {
      std::printf("run  %s\n", check->name.c_str());
      std::fflush(stdout);
    }
    HostContext host(library);
    check->run(host);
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
  if (run == 0) {
    // A misspelt prefix must not look like a clean run.
    std::printf("testhost: no check matches the given prefixes\n");
    return 2;
  }
  std::printf("testhost: %s: %d checks, %d passed, %d failed\n", BaseName(library.Path()).c_str(), run, run - failed,
              failed);
  return failed == 0 ? 0 : 1;
}
