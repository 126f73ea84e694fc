#pragma once

#include "vst3/Vst3Interfaces.h"
#include "vst3/Vst3Uid.h"

namespace lumeta {

// One interface of an object as a host asks for it: null when there is no
// object or it does not answer iid; the caller owns the reference it gets.
template <typename Interface>
Interface* Query(vst3::FUnknown* object, const vst3::Uid& iid) noexcept {
  void* obj = nullptr;
  if (!object || object->queryInterface(iid.bytes, &obj) != vst3::kResultOk) return nullptr;
  return static_cast<Interface*>(obj);
}

}  // namespace lumeta
