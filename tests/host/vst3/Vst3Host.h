#pragma once

// The test host's side of the VST3 checks: the module under test, the
// VST2 library it is compared with (loaded in the same process), the
// host's context object, and the table of named checks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/vst3/HostApplication.h"
#include "tests/host/vst3/Vst3Bundle.h"
#include "vst3/Vst3Uid.h"

namespace lumeta {

class Vst3Instance;

// The one class of the module; hosts print 6C756D657461A3F19B2D4E705C18E2B4.
constexpr vst3::Uid kLumetaClassId = vst3::MakeUid(0x6C756D65, 0x7461A3F1, 0x9B2D4E70, 0x5C18E2B4);

constexpr int kVst3ParameterCount = 9;
constexpr vst3::ParamID kProgramParam = 7;
constexpr vst3::ParamID kSweepParam = 8;
constexpr int kProgramCount = 10;

class Vst3Host {
 public:
  Vst3Host(HostContext& vst2, Vst3Bundle& bundle) : vst2_(vst2), bundle_(bundle) {}
  Vst3Host(const Vst3Host&) = delete;
  Vst3Host& operator=(const Vst3Host&) = delete;

  // The VST2 library's instances, made and closed as in its own checks,
  // and the failures of the running check.
  HostContext& Vst2() { return vst2_; }
  Vst3Bundle& Bundle() { return bundle_; }
  HostApplication& Application() { return application_; }

  void Fail(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  bool Failed() const { return vst2_.Failed(); }

  // A new instance of the class, initialized with the host's context and
  // given a component handler; null, with a failure, when that fails.
  // factory null: the module under test's.
  std::unique_ptr<Vst3Instance> Create(vst3::IPluginFactory* factory = nullptr);

 private:
  HostContext& vst2_;
  Vst3Bundle& bundle_;
  HostApplication application_;
};

using Vst3CheckFunction = std::function<void(Vst3Host&)>;

struct Vst3Check {
  std::string name;
  Vst3CheckFunction run;
};

void RegisterVst3Check(std::string name, Vst3CheckFunction run);
const std::vector<Vst3Check>& RegisteredVst3Checks();

struct Vst3CheckRegistrar {
  Vst3CheckRegistrar(const char* name, Vst3CheckFunction run) { RegisterVst3Check(name, std::move(run)); }
};

// VST3_CHECK(Function, "vst3.group.name") { ... uses host ... }
#define VST3_CHECK(function, name)                                                          \
  static void function(Vst3Host& host);                                                     \
  static const Vst3CheckRegistrar TESTHOST_CHECK_CAT(function, Registrar)(name, &function); \
  static void function(Vst3Host& host)

}  // namespace lumeta
