#pragma once

// The body every queryInterface shares (VST3 ABI facts, section 1): an
// object lists the interfaces it answers, each with the sub-object that
// answers it, and the helper does the comparing, the reference and the
// answer.

#include "vst3/Vst3Interfaces.h"
#include "vst3/Vst3Uid.h"

namespace lumeta {
namespace vst3 {

// One interface an object answers. face is the object's sub-object for
// that interface (a static_cast of the object to it), not the object's
// start: an object with several interfaces has one vtable pointer per
// interface. FUnknown and the parents of every listed interface need
// entries of their own, e.g. IPluginBase for a component.
struct InterfaceOffer {
  const Uid* iid;
  FUnknown* face;
};

// On a match stores the offer's face in *obj, adds a reference through it
// and answers kResultOk; otherwise stores null and answers kNoInterface. A
// null obj or iid answers kInvalidArgument (and nulls *obj when it can).
tresult AnswerQuery(const TUID iid, void** obj, const InterfaceOffer* offers,
                    int count) noexcept;  // [any-thread]

template <int N>
tresult AnswerQuery(const TUID iid, void** obj, const InterfaceOffer (&offers)[N]) noexcept {  // [any-thread]
  return AnswerQuery(iid, obj, offers, N);
}

}  // namespace vst3
}  // namespace lumeta
