#pragma once

#include <atomic>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// One parameter's changes in one process call, held in place so that
// neither filling nor reading it touches the allocator: the host's end of
// IParamValueQueue for the test host, the allocation test, the benchmark
// and the fuzz targets. Points a host puts in are kept as given, in any
// order and with any offset or value, so that checks can hand the plug-in
// what a careless host would.
class FixedParamValueQueue final : public vst3::IParamValueQueue {
 public:
  static constexpr int kCapacity = 256;

  // What addPoint does with a point at an offset the queue holds already.
  enum class SameOffset {
    kReplace,  // as hosts' queues do: the newer value stands in its place
    kKeep,     // both stay, so that a check sees every point reported
  };

  FixedParamValueQueue() = default;
  FixedParamValueQueue(const FixedParamValueQueue&) = delete;
  FixedParamValueQueue& operator=(const FixedParamValueQueue&) = delete;

  // Empties the queue and gives it to id.
  void Reset(vst3::ParamID id, SameOffset sameOffset) noexcept {
    id_ = id;
    count_ = 0;
    claimed_ = -1;
    sameOffset_ = sameOffset;
  }
  // False when the queue is full.
  bool Add(vst3::int32 offset, vst3::ParamValue value) noexcept;
  // A careless host's count, answered by getPointCount instead of the
  // points held; getPoint still fails past them. -1 answers the true count.
  void ClaimCount(vst3::int32 count) noexcept { claimed_ = count; }
  int Count() const noexcept { return count_; }
  vst3::int32 Offset(int i) const noexcept { return offsets_[i]; }
  vst3::ParamValue Value(int i) const noexcept { return values_[i]; }
  vst3::ParamID Id() const noexcept { return id_; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::ParamID LUMETA_VST3_CALL getParameterId() noexcept override;  // [audio-thread]
  vst3::int32 LUMETA_VST3_CALL getPointCount() noexcept override;     // [audio-thread]
  vst3::tresult LUMETA_VST3_CALL getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                          vst3::ParamValue& value) noexcept override;  // [audio-thread]
  vst3::tresult LUMETA_VST3_CALL addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                          vst3::int32& index) noexcept override;  // [audio-thread]

 private:
  vst3::ParamID id_ = 0;
  int count_ = 0;
  vst3::int32 claimed_ = -1;
  SameOffset sameOffset_ = SameOffset::kReplace;
  // Only the first count_ are read; left unset so that making many queues
  // at once costs no pass over their storage.
  vst3::int32 offsets_[kCapacity];
  vst3::ParamValue values_[kCapacity];
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
