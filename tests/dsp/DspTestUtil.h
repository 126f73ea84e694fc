/*
 * Supplies repeatable pseudo-random samples and bit-level checks, so tests can demand exact double
 * equality instead of tolerances.
 */
#pragma once

#include <cstdint>
#include <cstring>

namespace lumeta {

// Deterministic noise, the same on every target.
class TestNoise {
 public:
  // The + 1 turns seed 0 into state 1; xorshift could never leave state 0.
  explicit TestNoise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Bits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Uniform in [-1, 1).
  double Uniform() { return static_cast<double>(Bits() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Bits() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

inline std::uint64_t BitsOf(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// Infinity minus itself is NaN, so both fail.
inline bool Finite(double v) { return v - v == 0.0; }

}  // namespace lumeta
