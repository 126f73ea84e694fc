// A plug-in that gets the record wrong on purpose, so that the test host
// and the export check can be seen to fail: one shared record for every
// call, one parameter short, no editor flag, no `main`, and an export too
// many.

#include "vst/VstAbi.h"

// A stand-in for another vendor's library, written against our record
// declarations but not part of our code.
using namespace lumeta;

#ifdef _WIN32
#define FIXTURE_EXPORT extern "C" __declspec(dllexport)
#else
#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

VstIntPtr VST_CALL Dispatch(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }
void VST_CALL Process(AEffect*, float**, float**, VstInt32) {}
void VST_CALL ProcessDouble(AEffect*, double**, double**, VstInt32) {}
void VST_CALL SetParameter(AEffect*, VstInt32, float) {}
float VST_CALL GetParameter(AEffect*, VstInt32) { return 0.0f; }

int object;
AEffect record;

}  // namespace

FIXTURE_EXPORT AEffect* VST_CALL VSTPluginMain(audioMasterCallback) {
  record = AEffect{};
  record.magic = kEffectMagic;
  record.dispatcher = &Dispatch;
  record.process = &Process;
  record.setParameter = &SetParameter;
  record.getParameter = &GetParameter;
  record.numPrograms = 10;
  record.numParams = 6;
  record.numInputs = 2;
  record.numOutputs = 2;
  record.flags = effFlagsCanMono | effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  record.ioRatio = 1.0f;
  record.object = &object;
  record.uniqueID = 0x7A4A4175;
  record.version = 10001;
  record.processReplacing = &Process;
  record.processDoubleReplacing = &ProcessDouble;
  return &record;
}

FIXTURE_EXPORT int VST_CALL LumetaFixtureExtra() { return 1; }
