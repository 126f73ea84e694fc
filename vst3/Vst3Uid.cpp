/*
 * Compares two 16-byte identifiers; sizeof names TUID because a and b are mere pointers.
 */
#include "vst3/Vst3Uid.h"

#include <cstring>

namespace lumeta {
namespace vst3 {

bool SameIid(const TUID a, const TUID b) noexcept {
  if (a == nullptr || b == nullptr) return false;
  return std::memcmp(a, b, sizeof(TUID)) == 0;
}

}  // namespace vst3
}  // namespace lumeta
