/*
 * Fixes the memory layout of the structs that a host and the plug-in exchange, and proves that
 * layout while compiling. The structs come first, the later ones inside a pack region; one block
 * of asserts then requires each to be plain data, and another pins its size, alignment and member
 * offsets. No code runs here. Moving a member stops the build instead of silently shifting what
 * the other side reads, so a record and its asserts have to change together.
 */
#pragma once

// The records the VST3 interface passes by pointer, field for field (VST3
// ABI facts, section 4), with their sizes, alignments and offsets checked
// against the facts' tables on every target we build for.

#include <cstddef>
#include <type_traits>

#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

// ProcessData holds only pointers to these two, so their names are enough and the interface
// definitions need not be included here.
class IParameterChanges;
class IEventList;

// The factory records and ViewRect use default packing (section 4).

struct PFactoryInfo {
  // The texts sit inside the record rather than behind pointers, so copying the record copies them
  // too and no side has to free anything. The sizes count bytes, the terminating zero included.
  char8 vendor[kFactoryVendorSize];
  char8 url[kFactoryUrlSize];
  char8 email[kFactoryEmailSize];
  int32 flags;  // FactoryFlags
};

struct PClassInfo {
  // An array member cannot be assigned, so the 16 identifier bytes have to be copied in, for
  // instance with memcpy.
  TUID cid;
  int32 cardinality;
  char8 category[kClassCategorySize];
  char8 name[kClassNameSize];
};

// The first four members repeat PClassInfo in type and order, so the first 116 bytes of both
// records read alike; the additional members start after them.
struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char8 category[kClassCategorySize];
  char8 name[kClassNameSize];
  uint32 classFlags;  // ClassFlags
  char8 subCategories[kClassSubCategoriesSize];
  char8 vendor[kClassVendorSize];
  char8 version[kClassVersionSize];
  char8 sdkVersion[kClassSdkVersionSize];
};

// The wide form: name, vendor, version and sdkVersion are UTF-16, the
// category and subCategories stay ASCII.
struct PClassInfoW {
  TUID cid;
  int32 cardinality;
  char8 category[kClassCategorySize];
  // The size constant counts units here, not bytes. The same 64 entries that fill 64 bytes in
  // PClassInfo2 fill 128 here, which pushes classFlags from offset 116 to 180. The two records
  // therefore agree only up to the start of name and must not be cast to each other.
  char16 name[kClassNameSize];
  uint32 classFlags;
  char8 subCategories[kClassSubCategoriesSize];
  char16 vendor[kClassVendorSize];
  char16 version[kClassVersionSize];
  char16 sdkVersion[kClassSdkVersionSize];
};

// Holds edges, not a size: the width is right - left and the height bottom - top. A left of 10 and
// a right of 410 make a view 400 wide.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

// The component, processor, controller, unit and context records are
// declared under a pack of 16 on x86-64 and 8 on Windows x86: natural
// alignment on every target here, with double and int64 aligned to 8 even
// on Windows x86 (section 4, "Packing").
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 8)
#else
#pragma pack(push, 16)
#endif

// A pack value only caps alignment and never raises it, so an int32 stays aligned to 4 under a
// pack of 8 or 16. The push needs its matching pop after the last record, or the setting would
// leak into every header included later.
struct BusInfo {
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  // Takes 256 bytes inside the record: 128 UTF-16 units, which leaves room for 127 and the
  // terminating zero.
  String128 name;
  BusType busType;
  uint32 flags;  // BusFlags
};

struct RoutingInfo {
  MediaType mediaType;
  int32 busIndex;
  int32 channel;
};

struct ProcessSetup {
  int32 processMode;         // ProcessModes
  int32 symbolicSampleSize;  // SymbolicSampleSizes
  // An upper limit for the numSamples of later process calls, so working buffers can be sized from
  // it before processing starts.
  int32 maxSamplesPerBlock;
  // Three int32 members end at byte 12, and a double has to start on a multiple of 8, so 4 bytes
  // of padding put this one at 16.
  SampleRate sampleRate;
};

// Describes one bus for one process call. It owns no samples; it only points to the channel
// buffers.
struct AudioBusBuffers {
  int32 numChannels;
  // A stereo bus with both channels silent has bits 0 and 1 set, which is the value 3. With 64
  // bits, only channels 0 to 63 can be marked.
  uint64 silenceFlags;  // bit i: channel i is all zeros
  // One storage; ProcessData's symbolicSampleSize says which is valid.
  union {
    // Points to an array of numChannels pointers, one for each channel, so sample s of channel c
    // is channelBuffers32[c][s]. Reading the other union member would take floats for doubles or
    // the reverse.
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};

// Declared ahead because ProcessData points to it, while its definition follows further down.
struct ProcessContext;

// Everything one process call needs, passed as a single pointer. The pointers in it belong to the
// caller and should not be kept after the call.
struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  // The number of samples in each channel buffer for this call. It may differ from call to call,
  // and may be 0 when a host only wants to deliver parameter changes.
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  // The first of numInputs records, one for each bus, so a 32-bit sample is reached as
  // inputs[bus].channelBuffers32[channel][sample]. The outputs follow the same scheme with
  // numOutputs.
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;  // may be null
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  // May be null as well when the host has no timing to offer, so test it before reading tempo or
  // position.
  ProcessContext* processContext;
};

struct FrameRate {
  // A whole number, so a rate such as 29.97 cannot be given by this member alone; it is 30 here
  // together with a flag.
  uint32 framesPerSecond;
  uint32 flags;  // FrameRateFlags
};

// Two single bytes and an int16 add up to 4 bytes with no padding. The alignment is 2, so the
// record fits between the int32 members of ProcessContext without a gap.
struct Chord {
  uint8 keyNote;
  uint8 rootNote;
  int16 chordMask;
};

// The spelling continousTimeSamples is the interface's own.
struct ProcessContext {
  // Test the matching bit before using an optional member; when the bit is clear, the member may
  // hold anything.
  uint32 state;  // ContextStates: which fields are valid
  SampleRate sampleRate;
  TSamples projectTimeSamples;
  int64 systemTime;  // nanoseconds
  // Keeps counting up when the transport loops, whereas projectTimeSamples jumps back to the start
  // of the cycle.
  TSamples continousTimeSamples;
  // Counted in quarter notes, not samples or seconds. At a steady 120 beats per minute and 48000
  // Hz, a quarter note lasts 0.5 s or 24000 samples, so a position 2.0 further on lies 48000
  // samples later.
  TQuarterNotes projectTimeMusic;
  TQuarterNotes barPositionMusic;
  TQuarterNotes cycleStartMusic;
  TQuarterNotes cycleEndMusic;
  double tempo;  // beats per minute
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};

struct ParameterInfo {
  // Hosts address a parameter by this id, not by its position in the list, and saved automation
  // refers to it. It therefore has to stay the same between releases.
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // 0 continuous, 1 on/off, N > 1 discrete with N + 1 values (index / N).
  int32 stepCount;
  // Uses the normalized scale for discrete parameters too. With a stepCount of 4, there are five
  // values, and a default of index 3 is stored as 3 / 4 = 0.75.
  ParamValue defaultNormalizedValue;
  // Matches the id of a UnitInfo and so places the parameter in that unit.
  UnitID unitId;
  int32 flags;  // ParameterFlags
};

struct UnitInfo {
  UnitID id;
  // Holds the id of another unit, which is how a flat list of these records describes a tree.
  UnitID parentUnitId;
  String128 name;
  // Refers to a ProgramListInfo by its id, not by its index.
  ProgramListID programListId;
};

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};

#pragma pack(pop)

// Hosts fill and read these as plain memory.
static_assert(std::is_standard_layout_v<PFactoryInfo> && std::is_trivially_copyable_v<PFactoryInfo>, "plain record");
// Trivially copyable means that memcpy makes a valid copy, and standard layout is what makes the
// offsetof checks below well defined. A virtual method or a std::string member would break these
// asserts.
static_assert(std::is_standard_layout_v<PClassInfo> && std::is_trivially_copyable_v<PClassInfo>, "plain record");
static_assert(std::is_standard_layout_v<PClassInfo2> && std::is_trivially_copyable_v<PClassInfo2>, "plain record");
static_assert(std::is_standard_layout_v<PClassInfoW> && std::is_trivially_copyable_v<PClassInfoW>, "plain record");
static_assert(std::is_standard_layout_v<ViewRect> && std::is_trivially_copyable_v<ViewRect>, "plain record");
static_assert(std::is_standard_layout_v<BusInfo> && std::is_trivially_copyable_v<BusInfo>, "plain record");
static_assert(std::is_standard_layout_v<RoutingInfo> && std::is_trivially_copyable_v<RoutingInfo>, "plain record");
static_assert(std::is_standard_layout_v<ProcessSetup> && std::is_trivially_copyable_v<ProcessSetup>, "plain record");
static_assert(std::is_standard_layout_v<AudioBusBuffers> && std::is_trivially_copyable_v<AudioBusBuffers>,
              "plain record");
static_assert(std::is_standard_layout_v<ProcessData> && std::is_trivially_copyable_v<ProcessData>, "plain record");
static_assert(std::is_standard_layout_v<FrameRate> && std::is_trivially_copyable_v<FrameRate>, "plain record");
static_assert(std::is_standard_layout_v<Chord> && std::is_trivially_copyable_v<Chord>, "plain record");
static_assert(std::is_standard_layout_v<ProcessContext> && std::is_trivially_copyable_v<ProcessContext>,
              "plain record");
static_assert(std::is_standard_layout_v<ParameterInfo> && std::is_trivially_copyable_v<ParameterInfo>, "plain record");
static_assert(std::is_standard_layout_v<UnitInfo> && std::is_trivially_copyable_v<UnitInfo>, "plain record");
static_assert(std::is_standard_layout_v<ProgramListInfo> && std::is_trivially_copyable_v<ProgramListInfo>,
              "plain record");

// The facts' tables (section 4), measured on Linux x86-64, Windows x86-64
// and Windows x86. Only ProcessData differs between the targets: its
// pointers are 4 bytes on Windows x86, where no padding precedes `inputs`.

static_assert(sizeof(PFactoryInfo) == 452 && alignof(PFactoryInfo) == 4, "PFactoryInfo size/alignment");
static_assert(offsetof(PFactoryInfo, vendor) == 0, "PFactoryInfo.vendor");
static_assert(offsetof(PFactoryInfo, url) == 64, "PFactoryInfo.url");
// The 64 bytes of vendor and the 256 of url come first: 64 + 256 = 320.
static_assert(offsetof(PFactoryInfo, email) == 320, "PFactoryInfo.email");
static_assert(offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo.flags");

// The members add up without padding: 16 + 4 + 32 + 64 = 116. The largest alignment among them is
// that of the int32, hence 4.
static_assert(sizeof(PClassInfo) == 116 && alignof(PClassInfo) == 4, "PClassInfo size/alignment");
static_assert(offsetof(PClassInfo, cid) == 0, "PClassInfo.cid");
static_assert(offsetof(PClassInfo, cardinality) == 16, "PClassInfo.cardinality");
static_assert(offsetof(PClassInfo, category) == 20, "PClassInfo.category");
static_assert(offsetof(PClassInfo, name) == 52, "PClassInfo.name");

static_assert(sizeof(PClassInfo2) == 440 && alignof(PClassInfo2) == 4, "PClassInfo2 size/alignment");
static_assert(offsetof(PClassInfo2, cid) == 0, "PClassInfo2.cid");
static_assert(offsetof(PClassInfo2, cardinality) == 16, "PClassInfo2.cardinality");
static_assert(offsetof(PClassInfo2, category) == 20, "PClassInfo2.category");
static_assert(offsetof(PClassInfo2, name) == 52, "PClassInfo2.name");
static_assert(offsetof(PClassInfo2, classFlags) == 116, "PClassInfo2.classFlags");
static_assert(offsetof(PClassInfo2, subCategories) == 120, "PClassInfo2.subCategories");
static_assert(offsetof(PClassInfo2, vendor) == 248, "PClassInfo2.vendor");
static_assert(offsetof(PClassInfo2, version) == 312, "PClassInfo2.version");
static_assert(offsetof(PClassInfo2, sdkVersion) == 376, "PClassInfo2.sdkVersion");

static_assert(sizeof(PClassInfoW) == 696 && alignof(PClassInfoW) == 4, "PClassInfoW size/alignment");
static_assert(offsetof(PClassInfoW, cid) == 0, "PClassInfoW.cid");
static_assert(offsetof(PClassInfoW, cardinality) == 16, "PClassInfoW.cardinality");
static_assert(offsetof(PClassInfoW, category) == 20, "PClassInfoW.category");
static_assert(offsetof(PClassInfoW, name) == 52, "PClassInfoW.name");
static_assert(offsetof(PClassInfoW, classFlags) == 180, "PClassInfoW.classFlags");
static_assert(offsetof(PClassInfoW, subCategories) == 184, "PClassInfoW.subCategories");
static_assert(offsetof(PClassInfoW, vendor) == 312, "PClassInfoW.vendor");
static_assert(offsetof(PClassInfoW, version) == 440, "PClassInfoW.version");
static_assert(offsetof(PClassInfoW, sdkVersion) == 568, "PClassInfoW.sdkVersion");

// The name starts after three int32 members, at 12, and its 256 bytes end at 268, where busType
// follows directly.
static_assert(sizeof(BusInfo) == 276 && alignof(BusInfo) == 4, "BusInfo size/alignment");
static_assert(offsetof(BusInfo, mediaType) == 0, "BusInfo.mediaType");
static_assert(offsetof(BusInfo, direction) == 4, "BusInfo.direction");
static_assert(offsetof(BusInfo, channelCount) == 8, "BusInfo.channelCount");
static_assert(offsetof(BusInfo, name) == 12, "BusInfo.name");
static_assert(offsetof(BusInfo, busType) == 268, "BusInfo.busType");
static_assert(offsetof(BusInfo, flags) == 272, "BusInfo.flags");

static_assert(sizeof(RoutingInfo) == 12 && alignof(RoutingInfo) == 4, "RoutingInfo size/alignment");
static_assert(offsetof(RoutingInfo, mediaType) == 0, "RoutingInfo.mediaType");
static_assert(offsetof(RoutingInfo, busIndex) == 4, "RoutingInfo.busIndex");
static_assert(offsetof(RoutingInfo, channel) == 8, "RoutingInfo.channel");

static_assert(sizeof(ProcessSetup) == 24 && alignof(ProcessSetup) == 8, "ProcessSetup size/alignment");
static_assert(offsetof(ProcessSetup, processMode) == 0, "ProcessSetup.processMode");
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4, "ProcessSetup.symbolicSampleSize");
static_assert(offsetof(ProcessSetup, maxSamplesPerBlock) == 8, "ProcessSetup.maxSamplesPerBlock");
static_assert(offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup.sampleRate");

// The size is 24 on each target for different reasons. With 8-byte pointers the union fills bytes
// 16 to 23; on Windows x86 it ends at 20, and 4 bytes of tail padding keep the next array element
// aligned to 8.
static_assert(sizeof(AudioBusBuffers) == 24 && alignof(AudioBusBuffers) == 8, "AudioBusBuffers size/alignment");
static_assert(offsetof(AudioBusBuffers, numChannels) == 0, "AudioBusBuffers.numChannels");
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8, "AudioBusBuffers.silenceFlags");
// Equal offsets for both pointers prove that they share one storage.
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16, "AudioBusBuffers.channelBuffers32");
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16, "AudioBusBuffers.channelBuffers64");

#if defined(_WIN32) && !defined(_WIN64)
// Five int32 members and seven 4-byte pointers: 20 + 28 = 48. Nothing in the record needs more
// than 4-byte alignment here.
static_assert(sizeof(ProcessData) == 48 && alignof(ProcessData) == 4, "ProcessData size/alignment (Windows x86)");
static_assert(offsetof(ProcessData, inputs) == 20, "ProcessData.inputs (Windows x86)");
static_assert(offsetof(ProcessData, outputs) == 24, "ProcessData.outputs (Windows x86)");
static_assert(offsetof(ProcessData, inputParameterChanges) == 28, "ProcessData.inputParameterChanges (Windows x86)");
static_assert(offsetof(ProcessData, outputParameterChanges) == 32, "ProcessData.outputParameterChanges (Windows x86)");
static_assert(offsetof(ProcessData, inputEvents) == 36, "ProcessData.inputEvents (Windows x86)");
static_assert(offsetof(ProcessData, outputEvents) == 40, "ProcessData.outputEvents (Windows x86)");
static_assert(offsetof(ProcessData, processContext) == 44, "ProcessData.processContext (Windows x86)");
#else
// The five int32 members end at 20, padding moves the first 8-byte pointer to 24, and seven
// pointers take 56 bytes: 24 + 56 = 80.
static_assert(sizeof(ProcessData) == 80 && alignof(ProcessData) == 8, "ProcessData size/alignment (x86-64)");
static_assert(offsetof(ProcessData, inputs) == 24, "ProcessData.inputs (x86-64)");
static_assert(offsetof(ProcessData, outputs) == 32, "ProcessData.outputs (x86-64)");
static_assert(offsetof(ProcessData, inputParameterChanges) == 40, "ProcessData.inputParameterChanges (x86-64)");
static_assert(offsetof(ProcessData, outputParameterChanges) == 48, "ProcessData.outputParameterChanges (x86-64)");
static_assert(offsetof(ProcessData, inputEvents) == 56, "ProcessData.inputEvents (x86-64)");
static_assert(offsetof(ProcessData, outputEvents) == 64, "ProcessData.outputEvents (x86-64)");
static_assert(offsetof(ProcessData, processContext) == 72, "ProcessData.processContext (x86-64)");
#endif
// These five members come before the first pointer, so their offsets hold on every target and
// stand outside the #if.
static_assert(offsetof(ProcessData, processMode) == 0, "ProcessData.processMode");
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4, "ProcessData.symbolicSampleSize");
static_assert(offsetof(ProcessData, numSamples) == 8, "ProcessData.numSamples");
static_assert(offsetof(ProcessData, numInputs) == 12, "ProcessData.numInputs");
static_assert(offsetof(ProcessData, numOutputs) == 16, "ProcessData.numOutputs");

static_assert(sizeof(FrameRate) == 8 && alignof(FrameRate) == 4, "FrameRate size/alignment");
static_assert(offsetof(FrameRate, framesPerSecond) == 0, "FrameRate.framesPerSecond");
static_assert(offsetof(FrameRate, flags) == 4, "FrameRate.flags");

static_assert(sizeof(Chord) == 4 && alignof(Chord) == 2, "Chord size/alignment");
static_assert(offsetof(Chord, keyNote) == 0, "Chord.keyNote");
static_assert(offsetof(Chord, rootNote) == 1, "Chord.rootNote");
static_assert(offsetof(Chord, chordMask) == 2, "Chord.chordMask");

// The last member ends at 108, and 4 bytes of tail padding round the size up to 112, a multiple of
// 8. Another 4 bytes of padding follow state.
static_assert(sizeof(ProcessContext) == 112 && alignof(ProcessContext) == 8, "ProcessContext size/alignment");
static_assert(offsetof(ProcessContext, state) == 0, "ProcessContext.state");
static_assert(offsetof(ProcessContext, sampleRate) == 8, "ProcessContext.sampleRate");
static_assert(offsetof(ProcessContext, projectTimeSamples) == 16, "ProcessContext.projectTimeSamples");
static_assert(offsetof(ProcessContext, systemTime) == 24, "ProcessContext.systemTime");
static_assert(offsetof(ProcessContext, continousTimeSamples) == 32, "ProcessContext.continousTimeSamples");
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40, "ProcessContext.projectTimeMusic");
static_assert(offsetof(ProcessContext, barPositionMusic) == 48, "ProcessContext.barPositionMusic");
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56, "ProcessContext.cycleStartMusic");
static_assert(offsetof(ProcessContext, cycleEndMusic) == 64, "ProcessContext.cycleEndMusic");
static_assert(offsetof(ProcessContext, tempo) == 72, "ProcessContext.tempo");
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80, "ProcessContext.timeSigNumerator");
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84, "ProcessContext.timeSigDenominator");
static_assert(offsetof(ProcessContext, chord) == 88, "ProcessContext.chord");
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92, "ProcessContext.smpteOffsetSubframes");
static_assert(offsetof(ProcessContext, frameRate) == 96, "ProcessContext.frameRate");
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104, "ProcessContext.samplesToNextClock");

// No padding is needed: the id, three 256-byte texts and stepCount end at 4 + 768 + 4 = 776,
// already a multiple of 8 for the double that follows.
static_assert(sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8, "ParameterInfo size/alignment");
static_assert(offsetof(ParameterInfo, id) == 0, "ParameterInfo.id");
static_assert(offsetof(ParameterInfo, title) == 4, "ParameterInfo.title");
static_assert(offsetof(ParameterInfo, shortTitle) == 260, "ParameterInfo.shortTitle");
static_assert(offsetof(ParameterInfo, units) == 516, "ParameterInfo.units");
static_assert(offsetof(ParameterInfo, stepCount) == 772, "ParameterInfo.stepCount");
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776, "ParameterInfo.defaultNormalizedValue");
static_assert(offsetof(ParameterInfo, unitId) == 784, "ParameterInfo.unitId");
static_assert(offsetof(ParameterInfo, flags) == 788, "ParameterInfo.flags");

static_assert(sizeof(UnitInfo) == 268 && alignof(UnitInfo) == 4, "UnitInfo size/alignment");
static_assert(offsetof(UnitInfo, id) == 0, "UnitInfo.id");
static_assert(offsetof(UnitInfo, parentUnitId) == 4, "UnitInfo.parentUnitId");
static_assert(offsetof(UnitInfo, name) == 8, "UnitInfo.name");
static_assert(offsetof(UnitInfo, programListId) == 264, "UnitInfo.programListId");

// The size is 4 + 256 + 4 = 264, with the count directly behind the text.
static_assert(sizeof(ProgramListInfo) == 264 && alignof(ProgramListInfo) == 4, "ProgramListInfo size/alignment");
static_assert(offsetof(ProgramListInfo, id) == 0, "ProgramListInfo.id");
static_assert(offsetof(ProgramListInfo, name) == 4, "ProgramListInfo.name");
static_assert(offsetof(ProgramListInfo, programCount) == 260, "ProgramListInfo.programCount");

static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4, "ViewRect size/alignment");
static_assert(offsetof(ViewRect, left) == 0, "ViewRect.left");
static_assert(offsetof(ViewRect, top) == 4, "ViewRect.top");
static_assert(offsetof(ViewRect, right) == 8, "ViewRect.right");
static_assert(offsetof(ViewRect, bottom) == 12, "ViewRect.bottom");

}  // namespace vst3
}  // namespace lumeta
