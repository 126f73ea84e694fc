// What a host reads from the effect record right after the entry returns.

#include "tests/host/Host.h"

#include "LumetaVersion.h"

#include <cstring>

namespace lumeta {

namespace {

struct FieldExpectation {
  const char* name;
  VstInt32 (*read)(const AEffect&);
  VstInt32 expected;
  bool hex;
};

const FieldExpectation kFields[] = {
    {"record.magic", [](const AEffect& e) { return e.magic; }, kEffectMagic, true},
    {"record.numPrograms", [](const AEffect& e) { return e.numPrograms; }, 10, false},
    {"record.numParams", [](const AEffect& e) { return e.numParams; }, 7, false},
    {"record.numInputs", [](const AEffect& e) { return e.numInputs; }, 2, false},
    {"record.numOutputs", [](const AEffect& e) { return e.numOutputs; }, 2, false},
    // Editor (in a build with a window), mono-capable, replacing and double
    // replacing.
    {"record.flags", [](const AEffect& e) { return e.flags; },
     (LUMETA_HAS_WINDOW ? effFlagsHasEditor : 0) | effFlagsCanMono | effFlagsCanReplacing | effFlagsCanDoubleReplacing, true},
    {"record.uniqueID", [](const AEffect& e) { return e.uniqueID; }, 0x7A4A4175, true},
    {"record.version", [](const AEffect& e) { return e.version; }, LUMETA_VERSION_DECIMAL, false},
    {"record.initialDelay", [](const AEffect& e) { return e.initialDelay; }, 0, false},
};

void CheckField(HostContext& host, const FieldExpectation& field) {
  AEffect* effect = host.Create();
  if (!effect) return;
  VstInt32 got = field.read(*effect);
  if (got == field.expected) return;
  if (field.hex) {
    host.Fail("expected 0x%X, got 0x%X", static_cast<unsigned>(field.expected), static_cast<unsigned>(got));
  } else {
    host.Fail("expected %d, got %d", static_cast<int>(field.expected), static_cast<int>(got));
  }
}

const struct FieldRegistrar {
  FieldRegistrar() {
    for (const FieldExpectation& field : kFields) {
      RegisterCheck(field.name, [&field](HostContext& host) { CheckField(host, field); });
    }
  }
} kFieldRegistrar;

}  // namespace

TESTHOST_CHECK(IoRatioIsOne, "record.ioRatio") {
  AEffect* effect = host.Create();
  if (effect && effect->ioRatio != 1.0f) host.Fail("expected 1.0, got %g", static_cast<double>(effect->ioRatio));
}

TESTHOST_CHECK(ObjectIsSet, "record.object") {
  AEffect* effect = host.Create();
  if (effect && !effect->object) host.Fail("object is null");
}

TESTHOST_CHECK(EveryCallbackIsSet, "record.callbacks") {
  AEffect* effect = host.Create();
  if (!effect) return;
  if (!effect->dispatcher) host.Fail("dispatcher is null");
  if (!effect->process) host.Fail("process is null");
  if (!effect->processReplacing) host.Fail("processReplacing is null");
  if (!effect->processDoubleReplacing) host.Fail("processDoubleReplacing is null");
  if (!effect->setParameter) host.Fail("setParameter is null");
  if (!effect->getParameter) host.Fail("getParameter is null");
}

// Hosts pass the reserved fields and the tail on unread, but some read
// them: they must be cleared, not left as whatever the allocator gave.
TESTHOST_CHECK(UnusedFieldsAreZero, "record.unused_fields_zero") {
  AEffect* effect = host.Create();
  if (!effect) return;
  if (effect->resvd1 != 0 || effect->resvd2 != 0) host.Fail("resvd1/resvd2 are not zero");
  if (effect->realQualities != 0 || effect->offQualities != 0) host.Fail("realQualities/offQualities are not zero");
  static const char kZero[sizeof effect->future] = {};
  if (std::memcmp(effect->future, kZero, sizeof kZero) != 0) host.Fail("future is not zero-filled");
}

// The user field is the host's; the test host stores its own pointer there
// after the entry, so the plug-in must hand it over as null.
TESTHOST_CHECK(UserFieldIsLeftToTheHost, "record.user_null") {
  PluginEntry entry = host.Library().Entry("VSTPluginMain");
  if (!entry) {
    host.Fail("the library does not export VSTPluginMain");
    return;
  }
  AEffect* effect = entry(&HostCallback);
  if (!effect) {
    host.Fail("VSTPluginMain returned no effect record");
    return;
  }
  if (effect->user) host.Fail("user is not null");
  // Whatever the plug-in put there is not an InstanceLog of ours.
  effect->user = nullptr;
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace lumeta
