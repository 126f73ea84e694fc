/*
 * Gives the plug-in the host's name on request, counting the requests, and declines to create
 * objects.
 */
#include "tests/host/vst3/HostApplication.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

tresult HostApplication::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIHostApplicationIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns its context; the count only shows what the plug-in kept.
uint32 HostApplication::addRef() noexcept { return ++references_; }
uint32 HostApplication::release() noexcept { return --references_; }

tresult HostApplication::getName(String128 name) noexcept {
  ++nameRequests_;
  if (!name) return kInvalidArgument;
  int i = 0;
  // At most 127 characters are copied, leaving room for the terminator in a String128; the present
  // name puts it at index 15.
  for (; kVst3HostName[i] != 0 && i < 127; ++i) name[i] = kVst3HostName[i];
  name[i] = 0;
  return kResultOk;
}

tresult HostApplication::createInstance(TUID, TUID, void** obj) noexcept {
  // Clearing the result keeps the caller from using a stale pointer.
  if (obj) *obj = nullptr;
  return kResultFalse;
}

}  // namespace lumeta
