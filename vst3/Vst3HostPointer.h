#pragma once

namespace lumeta {
namespace vst3 {

// The interface passes every reference argument as a pointer, and a faulty
// host can pass a null one. C++ lets the compiler take a reference for
// never null and drop a test of its address, so the address goes through
// an empty asm statement, which the optimiser cannot see through, before
// it is tested.
template <typename T>
inline T* HostPointer(T& reference) noexcept {
  T* pointer = &reference;
  __asm__("" : "+r"(pointer));
  return pointer;
}

}  // namespace vst3
}  // namespace lumeta
