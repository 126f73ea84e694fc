/*
 * Formats failures and passes them to the VST2 host, creates instances from a given factory or the
 * bundle's own, and keeps the list of registered checks.
 */
#include "tests/host/vst3/Vst3Host.h"

#include <cstdarg>
#include <cstdio>

#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

void Vst3Host::Fail(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed through "%s" so that a percent sign in the finished text is not taken for a format.
  vst2_.Fail("%s", text);
}

std::unique_ptr<Vst3Instance> Vst3Host::Create(vst3::IPluginFactory* factory) {
  if (!factory) factory = bundle_.Factory();
  if (!factory) {
    Fail("no factory to create an instance with");
    return nullptr;
  }
  auto instance = std::make_unique<Vst3Instance>(*this, factory);
  if (!instance->Ready()) return nullptr;
  return instance;
}

namespace {
std::vector<Vst3Check>& Checks() {
  // Built on first use, so checks can register from static initialisers in any order.
  static std::vector<Vst3Check> checks;
  return checks;
}
}  // namespace

void RegisterVst3Check(std::string name, Vst3CheckFunction run) {
  Checks().push_back(Vst3Check{std::move(name), std::move(run)});
}

const std::vector<Vst3Check>& RegisteredVst3Checks() { return Checks(); }

}  // namespace lumeta
