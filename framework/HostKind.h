#pragma once

#include <cstdint>

namespace lumeta {

// Which host application runs the plug-in, matched from its product text.
using HostKind = std::int32_t;

constexpr HostKind HostNotAsked = -1;
constexpr HostKind HostUnknown = 0;

// Lower-cases the first 255 characters of productText and answers the kind
// of the first known host name found anywhere in it, or HostUnknown.
HostKind IdentifyHost(const char* productText) noexcept;

// Packs a host's decimal version (major * 10000 + minor * 100 + patch) the
// way the plug-in stores versions: major << 16 | minor << 8 | patch. A
// version whose major does not fit answers INT32_MAX; a negative one 0.
std::int32_t PackDecimalVersion(std::int32_t decimalVersion) noexcept;

}  // namespace lumeta
