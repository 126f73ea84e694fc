#pragma once

#include "kit/KitMemBitmap.h"
#include "sys/ResourceLookup.h"

namespace lumeta {

// True when the text after the last '.' of fileName is "png" in any case;
// false for a name without a '.'.
bool HasPngExtension(const char* fileName) noexcept;  // [any-thread]

// Decodes the module's resource of type "PNG" with number resourceId. The
// file name only decides whether the picture is a PNG at all; the
// resource is found by its number. Null for another extension, a missing
// resource, fewer than 8 bytes or bytes that do not decode. The caller
// owns the result.
KitMemBitmap* LoadPngResource(ResourceFinder finder, void* module, int resourceId,
                              const char* fileName) noexcept;  // [any-thread]

// The same resource's bytes, undecoded, with the same refusals (but bytes
// that do not decode); they stay valid while the module is loaded.
bool FindPngResource(ResourceFinder finder, void* module, int resourceId, const char* fileName,
                     const unsigned char** data, std::size_t* size) noexcept;  // [any-thread]

}  // namespace lumeta
