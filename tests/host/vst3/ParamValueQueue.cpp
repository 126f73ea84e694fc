#include "tests/host/vst3/ParamValueQueue.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

tresult ParamValueQueue::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIParamValueQueueIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns its queues; the count only shows what the plug-in kept.
uint32 ParamValueQueue::addRef() noexcept { return ++references_; }
uint32 ParamValueQueue::release() noexcept { return --references_; }

ParamID ParamValueQueue::getParameterId() noexcept { return id_; }

int32 ParamValueQueue::getPointCount() noexcept { return static_cast<int32>(points_.size()); }

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) noexcept {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  sampleOffset = points_[static_cast<std::size_t>(index)].offset;
  value = points_[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

// Points reported to a host replace one at the same offset, as hosts'
// queues do; the room reserved up front keeps the audio thread from
// allocating in usual calls.
tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) noexcept {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (points_[i].offset == sampleOffset) {
      points_[i].value = value;
      index = static_cast<int32>(i);
      return kResultOk;
    }
  }
  points_.push_back(QueuePoint{sampleOffset, value});
  index = static_cast<int32>(points_.size() - 1);
  return kResultOk;
}

}  // namespace lumeta
