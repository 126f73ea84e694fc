#pragma once

// All parameter changes of one process call, as the host's end of
// IParameterChanges: what a check sends in, or what the plug-in reports
// out. Queues keep their addresses while the object lives.

#include <atomic>
#include <memory>
#include <vector>

#include "tests/host/vst3/ParamValueQueue.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class ParameterChanges final : public vst3::IParameterChanges {
 public:
  ParameterChanges() { queues_.reserve(32); }
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  // The queue of id, made on first use.
  ParamValueQueue& Queue(vst3::ParamID id);
  // Null when there is none.
  const ParamValueQueue* Find(vst3::ParamID id) const;
  int Count() const { return static_cast<int>(queues_.size()); }
  void Clear() { queues_.clear(); }
  // A careless host: getParameterData answers null for every index.
  void AnswerNullQueues(bool on) { nullQueues_ = on; }
  unsigned ExtraReferences() const { return references_.load() - 1; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::int32 LUMETA_VST3_CALL getParameterCount() noexcept override;                              // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL getParameterData(vst3::int32 index) noexcept override;  // [audio-thread]
  vst3::IParamValueQueue* LUMETA_VST3_CALL addParameterData(const vst3::ParamID& id,
                                                            vst3::int32& index) noexcept override;  // [audio-thread]

 private:
  std::vector<std::unique_ptr<ParamValueQueue>> queues_;
  bool nullQueues_ = false;
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
