/*
 * Lays down the binary contract between a VST 2 host and the plug-in. They share one AEffect: the
 * host calls through its function pointers, and the plug-in calls back through an
 * audioMasterCallback. Requests in both directions have the same shape, an opcode followed by
 * index, value, pointer and float, whose meaning depends on the opcode. Since the two sides are
 * built separately, field order, field widths and numbers must stay exactly as they are; the
 * static_asserts stop a build whose checked sizes or offsets have moved.
 */
#pragma once

// The VST 2.4 binary interface as this plug-in speaks it: record layouts,
// opcode numbers and flags, declared from the published facts of the
// interface. Plain C layout with natural alignment (at most 8).

#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
// 32-bit Windows has several calling conventions that differ in who clears the stack, so the one
// in use must not depend on a compiler switch. Elsewhere the platform's own C convention applies
// and the macro is empty.
#define VST_CALL __cdecl
#else
#define VST_CALL
#endif

namespace lumeta {

using VstIntPtr = std::intptr_t;
using VstInt32 = std::int32_t;
using VstInt16 = std::int16_t;

struct AEffect;

extern "C" {
using audioMasterCallback = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                 VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(VST_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                   VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void(VST_CALL*)(AEffect* effect, float** inputs, float** outputs, VstInt32 frames);
using AEffectProcessDoubleProc = void(VST_CALL*)(AEffect* effect, double** inputs, double** outputs,
                                                 VstInt32 frames);
using AEffectSetParameterProc = void(VST_CALL*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float(VST_CALL*)(AEffect* effect, VstInt32 index);
}

// The host reads these fields by offset, so nothing may be inserted, reordered or resized. With
// 8-byte pointers, four bytes of padding follow magic and four follow flags, which puts object at
// 96; with 4-byte pointers there is no padding and it lies at 64.
struct AEffect {
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  // The callbacks are plain functions that receive only the record; this pointer leads them back
  // to the instance.
  void* object;
  void* user;
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  char future[56];
};

struct ERect {
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// The common head of an event: type tells which record the bytes really are. VstMidiEvent and
// VstMidiSysexEvent begin with the same four fields, so type can be read before choosing the cast.
struct VstEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

// The message bytes lie outside the record, at sysexDump, with their count in dumpBytes. The
// pointer-sized fields make its size differ between 32-bit and 64-bit builds.
struct VstMidiSysexEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char* sysexDump;
  VstIntPtr resvd2;
};

struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  // The bound of two is nominal: numEvents tells how many pointers follow, and a host's list may
  // run past the declared array. Loops must therefore go by numEvents, and sizeof(VstEvents) does
  // not give a list's size.
  VstEvent* events[2];
};

struct VstPinProperties {
  char label[64];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[8];
  char future[48];
};

struct VstSpeakerProperties {
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  VstInt32 type;
  char future[28];
};

// Holds up to eight speakers inline: 8 bytes of head plus 8 * 112 bytes give the 904 asserted
// below.
struct VstSpeakerArrangement {
  VstInt32 type;
  VstInt32 numChannels;
  VstSpeakerProperties speakers[8];
};

struct MidiKeyName {
  VstInt32 thisProgramIndex;
  VstInt32 thisKeyNumber;
  char keyName[64];
  VstInt32 reserved;
  VstInt32 flags;
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(AEffect) == 192, "AEffect layout (64-bit)");
static_assert(offsetof(AEffect, object) == 96, "AEffect.object offset (64-bit)");
#else
static_assert(sizeof(AEffect) == 144, "AEffect layout (32-bit)");
static_assert(offsetof(AEffect, object) == 64, "AEffect.object offset (32-bit)");
#endif
// The records from here on contain no pointers, so one size holds for both pointer widths.
static_assert(sizeof(VstSpeakerArrangement) == 904, "VstSpeakerArrangement layout");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties layout");
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent layout");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
static_assert(sizeof(ERect) == 8, "ERect layout");

constexpr VstInt32 kEffectMagic = 0x56737450;  // 'VstP'

// AEffect flags.
constexpr VstInt32 effFlagsHasEditor = 1;
// Each flag is a single bit, so they are combined with OR in AEffect::flags.
constexpr VstInt32 effFlagsCanMono = 8;
constexpr VstInt32 effFlagsCanReplacing = 16;
constexpr VstInt32 effFlagsProgramChunks = 32;
constexpr VstInt32 effFlagsIsSynth = 256;
constexpr VstInt32 effFlagsNoSoundInStop = 512;
constexpr VstInt32 effFlagsCanDoubleReplacing = 4096;

// Requests to the host.
enum : VstInt32 {
  // These values travel to the host as they stand. The gaps, such as 3 to 6, belong to the
  // numbering, so new entries need their explicit number.
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterWantMidi = 6,
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

// Requests from the host.
enum : VstInt32 {
  effOpen = 0,
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  effMainsChanged = 12,
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  effGetChunk = 23,
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effProcessVarIo = 41,
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetParameterProperties = 56,
  effGetVstVersion = 58,
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effGetMidiKeyName = 66,
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
};

constexpr VstInt32 kVstMidiType = 1;
constexpr VstInt32 kVstSysExType = 6;

constexpr VstInt32 kVstPinIsActive = 1;
constexpr VstInt32 kVstPinIsStereo = 2;
constexpr VstInt32 kVstPinUseSpeaker = 4;

// The two special cases are negative, and mono is 0. A zero-filled VstSpeakerArrangement therefore
// reads as type mono with no channels, not as empty.
constexpr VstInt32 kSpeakerArrUserDefined = -2;
constexpr VstInt32 kSpeakerArrEmpty = -1;
constexpr VstInt32 kSpeakerArrMono = 0;
constexpr VstInt32 kSpeakerArrStereo = 1;

constexpr VstInt32 kPlugCategUnknown = 0;
constexpr VstInt32 kPlugCategEffect = 1;
constexpr VstInt32 kPlugCategSynth = 2;

// Text buffer sizes, terminator included. The standard documents 24 bytes
// for program names; parameter texts are documented at 8, but every host
// gives more and plug-ins write names like "Feedback" (8 + 1), so 9 keeps
// every name of this product whole.
constexpr std::size_t kVstMaxProgNameLen = 24;
constexpr std::size_t kVstMaxParamStrLen = 9;
constexpr std::size_t kVstMaxEffectNameLen = 32;
constexpr std::size_t kVstMaxVendorStrLen = 64;
constexpr std::size_t kVstMaxProductStrLen = 64;
// These two equal the label and shortLabel arrays of VstPinProperties, 64 and 8 bytes.
constexpr std::size_t kVstMaxLabelLen = 64;
constexpr std::size_t kVstMaxShortLabelLen = 8;

}  // namespace lumeta
