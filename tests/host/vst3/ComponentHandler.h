/*
 * Keeps two separate logs, one of edits and one of restarts, which a check reads after driving the
 * plug-in and can empty between steps. The order within each log is kept, but not the order
 * between them.
 */
#pragma once

// The host's IComponentHandler: it records every edit the plug-in reports,
// in order, and every restart it asks for.

#include <atomic>
#include <vector>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

enum class EditKind { kBegin, kPerform, kEnd };

struct EditRecord {
  EditKind kind;
  vst3::ParamID id;
  vst3::ParamValue value;  // performEdit only
};

class ComponentHandler final : public vst3::IComponentHandler {
 public:
  ComponentHandler() = default;
  ComponentHandler(const ComponentHandler&) = delete;
  ComponentHandler& operator=(const ComponentHandler&) = delete;

  // The reference is to the live list: later edits extend it and Clear empties it.
  const std::vector<EditRecord>& Edits() const { return edits_; }
  const std::vector<vst3::int32>& Restarts() const { return restarts_; }
  // The reference count stays, since the plug-in may still hold the handler.
  void Clear() {
    edits_.clear();
    restarts_.clear();
  }
  // The count starts at 1 for the host, so two addRef calls and one release give 2 - 1 = 1.
  unsigned ExtraReferences() const { return references_.load() - 1; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL beginEdit(vst3::ParamID id) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL performEdit(vst3::ParamID id,
                                             vst3::ParamValue valueNormalized) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL endEdit(vst3::ParamID id) noexcept override;                      // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL restartComponent(vst3::int32 flags) noexcept override;            // [gui-thread]

 private:
  // The lists have no lock and rely on the edit calls staying on one thread; only the count is
  // atomic.
  std::vector<EditRecord> edits_;
  std::vector<vst3::int32> restarts_;
  std::atomic<unsigned> references_{1};
};

}  // namespace lumeta
