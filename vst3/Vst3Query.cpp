#include "vst3/Vst3Query.h"

namespace lumeta {
namespace vst3 {

tresult AnswerQuery(const TUID iid, void** obj, const InterfaceOffer* offers, int count) noexcept {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kInvalidArgument;
  for (int i = 0; i < count; ++i) {
    if (offers[i].iid != nullptr && offers[i].face != nullptr && SameIid(iid, offers[i].iid->bytes)) {
      // The pointer handed out carries one reference, released by the
      // receiver (section 1).
      offers[i].face->addRef();
      *obj = offers[i].face;
      return kResultOk;
    }
  }
  return kNoInterface;
}

}  // namespace vst3
}  // namespace lumeta
