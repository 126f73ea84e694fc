/*
 * Appends each edit and restart call to a list in the order of arrival and answers kResultOk,
 * without checking that begins and ends pair up or that values are in range.
 */
#include "tests/host/vst3/ComponentHandler.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

tresult ComponentHandler::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIComponentHandlerIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns the handler; the count only shows what the plug-in kept.
uint32 ComponentHandler::addRef() noexcept { return ++references_; }
// Reaching zero deletes nothing, so the handler must outlive every pointer the plug-in holds.
uint32 ComponentHandler::release() noexcept { return --references_; }

tresult ComponentHandler::beginEdit(ParamID id) noexcept {
  // The 0.0 is a filler, as a begin carries no value.
  edits_.push_back(EditRecord{EditKind::kBegin, id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) noexcept {
  edits_.push_back(EditRecord{EditKind::kPerform, id, valueNormalized});
  return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) noexcept {
  edits_.push_back(EditRecord{EditKind::kEnd, id, 0.0});
  return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags) noexcept {
  restarts_.push_back(flags);
  return kResultOk;
}

}  // namespace lumeta
