#pragma once

#include "vst3/Vst3Interfaces.h"
#include "vst3/Vst3ProductInfo.h"

namespace lumeta {

// The module's one factory: it describes the product's single class and
// makes its instances. It lives as long as the module, so its reference
// count is kept for hosts' sake but never ends it.
class Vst3Factory : public vst3::IPluginFactory3 {
 public:
  explicit Vst3Factory(const Vst3ProductInfo& product) noexcept : product_(product) {}

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL getFactoryInfo(vst3::PFactoryInfo* info) noexcept override;  // [gui-thread]
  vst3::int32 LUMETA_VST3_CALL countClasses() noexcept override;                              // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getClassInfo(vst3::int32 index,
                                              vst3::PClassInfo* info) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL createInstance(vst3::FIDString cid, vst3::FIDString iid,
                                                void** obj) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getClassInfo2(vst3::int32 index,
                                               vst3::PClassInfo2* info) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getClassInfoUnicode(vst3::int32 index,
                                                     vst3::PClassInfoW* info) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setHostContext(vst3::FUnknown* context) noexcept override;       // [gui-thread]

 private:
  const Vst3ProductInfo& product_;
  vst3::uint32 references_ = 0;
};

}  // namespace lumeta
