#pragma once

// The basic types, result codes and calling convention of the VST3 binary
// interface, declared from the published facts of the interface (VST3 ABI
// facts, section 1). Nothing here belongs to any other implementation.

#include <cstdint>

// Windows x86 is the only target whose interface methods and factory entry
// point differ from the platform's default convention: __stdcall, `this` as
// the first stack argument, callee pops (section 1, "Calling convention").
// On Windows x86-64 the attribute would be ignored, so it stays empty there
// as on Linux.
#if defined(_WIN32) && !defined(_WIN64)
#define LUMETA_VST3_CALL __stdcall
#else
#define LUMETA_VST3_CALL
#endif

namespace lumeta {
namespace vst3 {

// Section 1, "Basic types". int8 is plain char, not signed char: the
// identifiers are char arrays and hosts compare them as such.
using int8 = char;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using TBool = uint8;  // 0 false, 1 true
using tresult = int32;

using char8 = char;
using char16 = char16_t;         // a UTF-16 code unit
using String128 = char16[128];   // zero-terminated UTF-16; as an argument, a pointer to such a buffer
using FIDString = const char8*;  // zero-terminated ASCII identifier
using TUID = int8[16];           // as an argument, a pointer to the 16 bytes

using ParamID = uint32;
using ParamValue = double;  // always normalized to [0, 1] on the wire
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using ProgramListID = int32;
using SpeakerArrangement = uint64;  // a bit set of speakers
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;

static_assert(sizeof(String128) == 256, "String128 is 256 bytes (section 1)");
static_assert(sizeof(TUID) == 16, "TUID is 16 bytes (section 1)");

// Section 1, "Result codes". Windows uses COM's HRESULTs, Linux small
// integers; code compares with these names only, so the same source speaks
// both. "True" is zero: success and "yes" are one value.
#if defined(_WIN32)
constexpr tresult kResultOk = 0x00000000;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 0x00000001;
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = -1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

}  // namespace vst3
}  // namespace lumeta
