#pragma once

#include <atomic>

#include "tests/support/FixedParamValueQueue.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// All parameter changes of one process call, in queues held in place: what
// a host sends in, or collects from the plug-in, without the allocator.
// Clear() makes it ready for the next call.
class FixedParameterChanges final : public vst3::IParameterChanges {
 public:
  static constexpr int kCapacity = 32;

  FixedParameterChanges() = default;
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
  int Count() const noexcept { return count_; }
  FixedParamValueQueue& At(int i) noexcept { return queues_[i]; }
  // A careless host: getParameterData answers null for this index.
  void NullQueueAt(int index) noexcept { nullQueue_ = index; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::int32 LUMETA_VST3_CALL getParameterCount() noexcept override;                              // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL getParameterData(vst3::int32 index) noexcept override;  // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL addParameterData(const vst3::ParamID& id,
                                                            vst3::int32& index) noexcept override;  // [audio-thread]

 private:
  FixedParamValueQueue queues_[kCapacity];
  int count_ = 0;
  int nullQueue_ = -1;
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
