#pragma once

#include "kit/KitMemBitmap.h"

#include <cstddef>

namespace lumeta {

// Decodes a PNG held in memory into a new 32-bit straight-alpha picture:
// palette, grey, 16-bit and alpha-less images are converted, images
// without alpha come out fully opaque. Null when the bytes do not start
// with the PNG signature, are damaged or truncated, or describe a picture
// larger than the kit accepts. The caller owns the result.
KitMemBitmap* KitDecodePng(const unsigned char* data, std::size_t size) noexcept;  // [any-thread]

}  // namespace lumeta
