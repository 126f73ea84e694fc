#pragma once

#include <atomic>
#include <memory>

#include "tests/support/FixedParamValueQueue.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// All parameter changes of one process call, in queues made with the
// object: what a host sends in, or collects from the plug-in, without the
// allocator once it stands. Queues keep their addresses while it lives;
// Clear() makes it ready for the next call.
class FixedParameterChanges final : public vst3::IParameterChanges {
 public:
  // More than the component reads in one call, so that a check can send
  // it queues beyond what it takes.
  static constexpr int kCapacity = 128;
  using SameOffset = FixedParamValueQueue::SameOffset;

  // The queues live on the heap so that a check may hold a few of these
  // on a thread's stack.
  explicit FixedParameterChanges(SameOffset sameOffset = SameOffset::kReplace)
      : queues_(new FixedParamValueQueue[kCapacity]), sameOffset_(sameOffset) {}
  FixedParameterChanges(const FixedParameterChanges&) = delete;
  FixedParameterChanges& operator=(const FixedParameterChanges&) = delete;

  void Clear() noexcept {
    count_ = 0;
    nullQueue_ = -1;
  }
  // The queue of id, opened on first use; null when every queue is taken.
  FixedParamValueQueue* Queue(vst3::ParamID id) noexcept;
  // A queue of id after the others even when id has one already, as a
  // careless host may send; null when every queue is taken.
  FixedParamValueQueue* AnotherQueue(vst3::ParamID id) noexcept;
  // The first queue of id; null when there is none.
  const FixedParamValueQueue* Find(vst3::ParamID id) const noexcept;
  int Count() const noexcept { return count_; }
  FixedParamValueQueue& At(int i) noexcept { return queues_[i]; }
  // A careless host: getParameterData answers null for this index.
  void NullQueueAt(int index) noexcept { nullQueue_ = index; }
  // A careless host: getParameterData answers null for every index, until
  // it is turned off again.
  void AnswerNullQueues(bool on) noexcept { nullQueues_ = on; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::int32 LUMETA_VST3_CALL getParameterCount() noexcept override;                              // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL getParameterData(vst3::int32 index) noexcept override;  // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL addParameterData(const vst3::ParamID& id,
                                                            vst3::int32& index) noexcept override;  // [audio-thread]

 private:
  std::unique_ptr<FixedParamValueQueue[]> queues_;
  SameOffset sameOffset_;
  int count_ = 0;
  int nullQueue_ = -1;
  bool nullQueues_ = false;
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
