#pragma once

// One parameter's changes in one process call, as the host's end of
// IParamValueQueue: the points a check puts in for the plug-in, or the
// points the plug-in reports back.

#include <atomic>
#include <vector>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

struct QueuePoint {
  vst3::int32 offset;
  vst3::ParamValue value;
};

class ParamValueQueue final : public vst3::IParamValueQueue {
 public:
  explicit ParamValueQueue(vst3::ParamID id) : id_(id) { points_.reserve(64); }
  ParamValueQueue(const ParamValueQueue&) = delete;
  ParamValueQueue& operator=(const ParamValueQueue&) = delete;

  // Appends as given, in any order and with any offset or value, so that
  // checks can hand the plug-in what a careless host would.
  void Add(vst3::int32 offset, vst3::ParamValue value) { points_.push_back(QueuePoint{offset, value}); }
  const std::vector<QueuePoint>& Points() const { return points_; }
  unsigned ExtraReferences() const { return references_.load() - 1; }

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
  vst3::ParamID id_;
  std::vector<QueuePoint> points_;
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
