#pragma once

#include <cstdint>
#include <cstring>

namespace lumeta {

class IEffectBase;
class IParameter;

// A port value's bits: a port counts as changed when they differ, so a NaN
// that stays put is not a new value every block.
inline std::uint32_t FloatBits(float value) noexcept {  // [any-thread]
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The shortest decimal that reads back as value (of the fewest significant
// digits, and of those the nearest to value), as the double nearest to it;
// value itself when it is not finite. Written with the C library's
// formatting so that the library needs no newer C++ runtime than the rest.
double ShortestDecimal(float value) noexcept;  // [any-thread]

// The real value a control port's float stands for: the shortest decimal
// that reads back as the same float (a host that was given 0.47 holds the
// float nearest to it, and means 0.47), limited to the parameter's range.
// NaN counts as the bottom of the range. No allocation.
double PortValueToReal(float portValue, const IParameter& parameter) noexcept;  // [any-thread]

// A port's new value takes the route of a host's parameter set: limited
// and normalized as above, handed to the editor, set from the normalized
// value, reported to ParamChanged. No allocation.
void SetParameterFromPort(IEffectBase& effect, int index, float portValue) noexcept;  // [audio-thread, lock held]

}  // namespace lumeta
