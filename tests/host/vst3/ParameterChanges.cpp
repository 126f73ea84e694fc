/*
 * Keeps one queue per parameter id in a vector searched from the front, and hands the queues out
 * by reference or raw pointer while the object keeps ownership. Checks use Queue and Find; a
 * plug-in reaches the same queues through the interface, by index or by adding an id.
 */
#include "tests/host/vst3/ParameterChanges.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

ParamValueQueue& ParameterChanges::Queue(ParamID id) {
  for (auto& queue : queues_) {
    if (queue->getParameterId() == id) return *queue;
  }
  queues_.push_back(std::make_unique<ParamValueQueue>(id));
  return *queues_.back();
}

const ParamValueQueue* ParameterChanges::Find(ParamID id) const {
  for (const auto& queue : queues_) {
    if (queue->getParameterId() == id) return queue.get();
  }
  return nullptr;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIParameterChangesIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

uint32 ParameterChanges::addRef() noexcept { return ++references_; }
// Reaching zero deletes nothing; the count only records references.
uint32 ParameterChanges::release() noexcept { return --references_; }

int32 ParameterChanges::getParameterCount() noexcept { return static_cast<int32>(queues_.size()); }

IParamValueQueue* ParameterChanges::getParameterData(int32 index) noexcept {
  // Negative indexes are refused before the cast, which would turn -1 into a huge position.
  if (nullQueues_ || index < 0 || index >= getParameterCount()) return nullptr;
  return queues_[static_cast<std::size_t>(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) noexcept {
  // An id that already has a queue gets it back with its index, so no id stands twice.
  for (std::size_t i = 0; i < queues_.size(); ++i) {
    if (queues_[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return queues_[i].get();
    }
  }
  // Room was reserved up front; the audio thread allocates only beyond it.
  queues_.push_back(std::make_unique<ParamValueQueue>(id));
  index = static_cast<int32>(queues_.size() - 1);
  return queues_.back().get();
}

}  // namespace lumeta
