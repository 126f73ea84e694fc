#pragma once

#include <cstdint>

namespace lumeta {

// Which host application runs the plug-in, matched from its product text.
using HostKind = std::int32_t;

constexpr HostKind HostNotAsked = -1;
constexpr HostKind HostUnknown = 0;
// The hosts told apart, by the numbers stored states and tests know them by.
constexpr HostKind HostReaper = 1;
constexpr HostKind HostProTools = 2;
constexpr HostKind HostCubase = 3;
constexpr HostKind HostNuendo = 4;
constexpr HostKind HostCakewalk = 5;
constexpr HostKind HostFruity = 7;
constexpr HostKind HostSamplitude = 8;
constexpr HostKind HostLive = 9;
constexpr HostKind HostMelodyne = 12;
constexpr HostKind HostVstManLib = 13;
constexpr HostKind HostAuLab = 14;
constexpr HostKind HostForte = 15;
constexpr HostKind HostChainer = 16;
constexpr HostKind HostAudition = 17;
constexpr HostKind HostOrion = 18;
constexpr HostKind HostSawStudio = 20;
constexpr HostKind HostLogic = 21;
constexpr HostKind HostGarageBand = 22;
constexpr HostKind HostDigital = 23;
constexpr HostKind HostStandalone = 24;
constexpr HostKind HostAudioMulch = 25;
constexpr HostKind HostPreSonus = 26;
constexpr HostKind HostVst3TestHost = 27;
constexpr HostKind HostArdour = 28;

// Lower-cases the first 255 characters of productText and answers the kind
// of the first known host name found anywhere in it, or HostUnknown.
HostKind IdentifyHost(const char* productText) noexcept;

// Packs a host's decimal version (major * 10000 + minor * 100 + patch) the
// way the plug-in stores versions: major << 16 | minor << 8 | patch. A
// version whose major does not fit answers INT32_MAX; a negative one 0.
std::int32_t PackDecimalVersion(std::int32_t decimalVersion) noexcept;

}  // namespace lumeta
