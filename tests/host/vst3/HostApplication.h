#pragma once

// The context the host hands to initialize: its name, and no objects to
// make (a single component needs no messages).

#include <atomic>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

constexpr char16_t kVst3HostName[] = u"lumeta-testhost";

class HostApplication final : public vst3::IHostApplication {
 public:
  HostApplication() = default;
  HostApplication(const HostApplication&) = delete;
  HostApplication& operator=(const HostApplication&) = delete;

  unsigned ExtraReferences() const { return references_.load() - 1; }
  int NameRequests() const { return nameRequests_; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL getName(vst3::String128 name) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL createInstance(vst3::TUID cid, vst3::TUID iid,
                                                void** obj) noexcept override;  // [gui-thread]

 private:
  std::atomic<unsigned> references_{1};
  int nameRequests_ = 0;
};

}  // namespace lumeta
