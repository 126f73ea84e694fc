/*
 * Hands out queues from a fixed array in the order they are opened, with count_ marking how many
 * are in use. Queue and the host-facing addParameterData reuse a parameter's queue when it has
 * one, and fall back on AnotherQueue, which opens the next. Old points stay in a queue after Clear
 * until AnotherQueue resets it for its new parameter.
 */
#include "tests/support/FixedParameterChanges.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

FixedParamValueQueue* FixedParameterChanges::Queue(ParamID id) noexcept {
  for (int i = 0; i < count_; ++i) {
    if (queues_[i].Id() == id) return &queues_[i];
  }
  return AnotherQueue(id);
}

FixedParamValueQueue* FixedParameterChanges::AnotherQueue(ParamID id) noexcept {
  if (count_ >= kCapacity) return nullptr;
  queues_[count_].Reset(id, sameOffset_);
  return &queues_[count_++];
}

const FixedParamValueQueue* FixedParameterChanges::Find(ParamID id) const noexcept {
  for (int i = 0; i < count_; ++i) {
    if (queues_[i].Id() == id) return &queues_[i];
  }
  return nullptr;
}

tresult FixedParameterChanges::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIParameterChangesIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns the object; the count only shows what the plug-in kept.
uint32 FixedParameterChanges::addRef() noexcept { return ++references_; }
uint32 FixedParameterChanges::release() noexcept { return --references_; }

int32 FixedParameterChanges::getParameterCount() noexcept { return count_; }

IParamValueQueue* FixedParameterChanges::getParameterData(int32 index) noexcept {
  // The count still includes a queue refused here. A nullQueue_ of -1 matches no index that passes
  // the range test.
  if (nullQueues_ || index < 0 || index >= count_ || index == nullQueue_) return nullptr;
  return &queues_[index];
}

IParamValueQueue* FixedParameterChanges::addParameterData(const ParamID& id, int32& index) noexcept {
  FixedParamValueQueue* queue = Queue(id);
  // The distance from the array's start is the index: the third queue gives 2.
  if (queue) index = static_cast<int32>(queue - queues_.get());
  return queue;
}

}  // namespace lumeta
