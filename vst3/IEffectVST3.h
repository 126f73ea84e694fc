#pragma once

#include <atomic>

#include "framework/IEffectBase.h"
#include "framework/StateChunk.h"
#include "vst3/Vst3Interfaces.h"
#include "vst3/Vst3ProductInfo.h"

namespace lumeta {

class Vst3PlugView;

namespace vst3 {
// IComponent's and IEditController's state calls have the same names and
// types; these faces give each pair names of their own, so one object can
// answer both interfaces. Their extra slots come after the interface's
// last one, where no host looks.
class ComponentFace : public IComponent {
 public:
  tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept final {
    return setProcessorState(state);
  }  // [gui-thread]
  tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept final {
    return getProcessorState(state);
  }                                                                 // [gui-thread]
  virtual tresult setProcessorState(IBStream* state) noexcept = 0;  // [gui-thread]
  virtual tresult getProcessorState(IBStream* state) noexcept = 0;  // [gui-thread]
};

class EditControllerFace : public IEditController {
 public:
  tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept final {
    return setControllerState(state);
  }  // [gui-thread]
  tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept final {
    return getControllerState(state);
  }                                                                  // [gui-thread]
  virtual tresult setControllerState(IBStream* state) noexcept = 0;  // [gui-thread]
  virtual tresult getControllerState(IBStream* state) noexcept = 0;  // [gui-thread]
};
}  // namespace vst3

// The VST3 binding of one plug-in instance, as a single component: one
// object is the processor and its controller, so no connection between two
// halves is needed and every host finds both (it asks the component for
// the controller first). The parameters of the base are the processor's;
// they change only through the queues of process(), cut at each change's
// sample offset, so automation is sample-accurate and a late host call can
// never take the sound back. What the host sets on the controller side is
// kept apart (ControllerValue) and shown on the panel.
//
// Parameter ids are the base's indices; the program change and, when the
// product has one, the read-only swept-frequency bar follow them.
class IEffectVST3 : public IEffectBase,
                    public vst3::ComponentFace,
                    public vst3::IAudioProcessor,
                    public vst3::IProcessContextRequirements,
                    public vst3::EditControllerFace,
                    public vst3::IEditController2,
                    public vst3::IUnitInfo {
 public:
  // The largest block taken from setupProcessing, in frames; longer calls
  // are rendered in pieces of this size.
  static constexpr int kMaxBlockFrames = 65536;
  static constexpr vst3::ProgramListID kProgramListId = 1;

  IEffectVST3(const Vst3ProductInfo& product, int parameterCount, const char* channelSpec, int presetCount,
              const EffectIdentity& identity) noexcept;
  ~IEffectVST3() override;

  vst3::ParamID ProgramParamId() const noexcept { return static_cast<vst3::ParamID>(ParamCount()); }
  // kNoParamId when the product has no bar.
  vst3::ParamID MeterParamId() const noexcept;
  double ControllerValue(vst3::ParamID id) const noexcept;  // [gui-thread]

  // Host requests from the plug-in base.
  void BeginParamEdit(int index) noexcept override;                            // [gui-thread]
  void AnnounceParamValue(int index, double normalized) noexcept override;     // [gui-thread, lock held]
  void EndParamEdit(int index) noexcept override;                              // [gui-thread]
  void AnnounceDisplayChange() noexcept override {}                            // [gui-thread]
  int HostSamplePosition() noexcept override { return 0; }                     // [audio-thread, lock held]
  double HostTempo() noexcept override { return 0.0; }                         // [audio-thread, lock held]
  void HostTimeSignature(int* numerator, int* denominator) noexcept override;  // [audio-thread, lock held]
  void HostTimeInfo(void*) noexcept override {}                                // [audio-thread, lock held]
  void ResizeEditorFrame(int, int) noexcept override {}                        // [gui-thread]
  bool SendMidiToHost(const MidiMessage&) noexcept override { return false; }  // [audio-thread, lock held]

  // FUnknown.
  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  // IPluginBase.
  vst3::tresult LUMETA_VST3_CALL initialize(vst3::FUnknown* context) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL terminate() noexcept override;                          // [gui-thread]

  // IComponent.
  vst3::tresult LUMETA_VST3_CALL getControllerClassId(vst3::TUID classId) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setIoMode(vst3::IoMode mode) noexcept override;              // [gui-thread]
  vst3::int32 LUMETA_VST3_CALL getBusCount(vst3::MediaType type,
                                           vst3::BusDirection dir) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                            vst3::BusInfo& bus) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getRoutingInfo(vst3::RoutingInfo& inInfo,
                                                vst3::RoutingInfo& outInfo) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                             vst3::TBool state) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setActive(vst3::TBool state) noexcept override;    // [gui-thread]
  // Both take the lock only for their short parts: the host's stream is
  // read and written outside it.
  vst3::tresult setProcessorState(vst3::IBStream* state) noexcept override;  // [gui-thread, no lock]
  vst3::tresult getProcessorState(vst3::IBStream* state) noexcept override;  // [gui-thread, no lock]

  // IAudioProcessor.
  vst3::tresult LUMETA_VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                    vst3::SpeakerArrangement* outputs,
                                                    vst3::int32 numOuts) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                                   vst3::SpeakerArrangement& arr) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL
  canProcessSampleSize(vst3::int32 symbolicSampleSize) noexcept override;                       // [gui-thread]
  vst3::uint32 LUMETA_VST3_CALL getLatencySamples() noexcept override;                          // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setupProcessing(vst3::ProcessSetup& setup) noexcept override;  // [gui-thread, no lock]
  vst3::tresult LUMETA_VST3_CALL setProcessing(vst3::TBool state) noexcept override;            // [any-thread]
  vst3::tresult LUMETA_VST3_CALL process(vst3::ProcessData& data) noexcept override;            // [audio-thread]
  vst3::uint32 LUMETA_VST3_CALL getTailSamples() noexcept override;                             // [gui-thread]

  // IProcessContextRequirements: the sound needs no transport.
  vst3::uint32 LUMETA_VST3_CALL getProcessContextRequirements() noexcept override { return 0; }  // [gui-thread]

  // IEditController.
  vst3::tresult LUMETA_VST3_CALL setComponentState(vst3::IBStream* state) noexcept override;  // [gui-thread]
  vst3::tresult setControllerState(vst3::IBStream* state) noexcept override;                  // [gui-thread]
  vst3::tresult getControllerState(vst3::IBStream* state) noexcept override;                  // [gui-thread]
  vst3::int32 LUMETA_VST3_CALL getParameterCount() noexcept override;                         // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getParameterInfo(vst3::int32 paramIndex,
                                                  vst3::ParameterInfo& info) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                       vst3::String128 string) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL
  getParamValueByString(vst3::ParamID id, vst3::char16* string,
                        vst3::ParamValue& valueNormalized) noexcept override;  // [gui-thread]
  vst3::ParamValue LUMETA_VST3_CALL
  normalizedParamToPlain(vst3::ParamID id,
                         vst3::ParamValue valueNormalized) noexcept override;  // [gui-thread]
  vst3::ParamValue LUMETA_VST3_CALL
  plainParamToNormalized(vst3::ParamID id,
                         vst3::ParamValue plainValue) noexcept override;                     // [gui-thread]
  vst3::ParamValue LUMETA_VST3_CALL getParamNormalized(vst3::ParamID id) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setParamNormalized(vst3::ParamID id,
                                                    vst3::ParamValue value) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL
  setComponentHandler(vst3::IComponentHandler* handler) noexcept override;               // [gui-thread]
  vst3::IPlugView* LUMETA_VST3_CALL createView(vst3::FIDString name) noexcept override;  // [gui-thread]

  // IEditController2.
  vst3::tresult LUMETA_VST3_CALL setKnobMode(vst3::int32 mode) noexcept override;        // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL openHelp(vst3::TBool onlyCheck) noexcept override;      // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL openAboutBox(vst3::TBool onlyCheck) noexcept override;  // [gui-thread]

  // IUnitInfo: one unit holding one list of the programs.
  vst3::int32 LUMETA_VST3_CALL getUnitCount() noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getUnitInfo(vst3::int32 unitIndex,
                                             vst3::UnitInfo& info) noexcept override;  // [gui-thread]
  vst3::int32 LUMETA_VST3_CALL getProgramListCount() noexcept override;                // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getProgramListInfo(vst3::int32 listIndex,
                                                    vst3::ProgramListInfo& info) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                vst3::String128 name) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                vst3::FIDString attributeId,
                                                vst3::String128 attributeValue) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL hasProgramPitchNames(vst3::ProgramListID listId,
                                                      vst3::int32 programIndex) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                     vst3::int16 midiPitch,
                                                     vst3::String128 name) noexcept override;  // [gui-thread]
  vst3::UnitID LUMETA_VST3_CALL getSelectedUnit() noexcept override;                           // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL selectUnit(vst3::UnitID unitId) noexcept override;            // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                              vst3::int32 channel,
                                              vst3::UnitID& unitId) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                                    vst3::IBStream* data) noexcept override;  // [gui-thread]

  // The view's calls back: it is gone (removed or released), so another
  // may be made.
  void ViewClosed(Vst3PlugView* view) noexcept;  // [gui-thread]

  // The panel's own edit is the controller's: the host hears it and sends
  // it on to the processor's queue, which alone changes the sound.
  void SetParamFromEditor(int index, double normalized) noexcept override;  // [gui-thread]
  // The panel's new size for a new scale, asked of the host through the
  // open view; false when no view is open or the host refused.
  bool RequestEditorSize(int width, int height) noexcept override;  // [gui-thread, no lock]

 protected:
  // The controller's side took value (in the parameter's units) for the
  // parameter at index; a product whose panel shows more than the
  // parameter's own controls shows it there.
  virtual void ControllerValueShown(int, double) noexcept {}  // [gui-thread, lock held]

 private:
  int ProgramIndexOf(double normalized) const noexcept;
  double ProgramNormalized(int index) const noexcept;
  // One queued value, due at offset of the block being processed.
  void ApplyQueued(vst3::ParamID id, double value, int offset,
                   vst3::IParameterChanges* out) noexcept;  // [audio-thread, lock held]
  void ReportValue(vst3::IParameterChanges* out, vst3::ParamID id, int offset,
                   double value) noexcept;  // [audio-thread, lock held]
  template <typename Sample>
  void RenderSpan(vst3::AudioBusBuffers* in, vst3::AudioBusBuffers* out, int offset,
                  int frames) noexcept;                                             // [audio-thread, lock held]
  void RenderSpan(const vst3::ProcessData& data, int offset, int frames) noexcept;  // [audio-thread, lock held]
  static bool HasAudio(const vst3::ProcessData& data) noexcept;                     // [audio-thread]
  // The controller's values from the base's parameters and program.
  void MirrorProcessorValues() noexcept;  // [any-thread, lock held]
  // The values that program slot `program` of bank holds, as normalized
  // values; false when the slot holds none.
  bool ValuesOfProgram(const StateChunk& bank, int program,
                       double* normalized) const noexcept;  // [gui-thread, lock held]
  void SetArrangement(bool mono) noexcept;                  // [gui-thread, lock held]
  // Takes normalized as the controller's value of parameter index and
  // shows it on the panel.
  void ShowControllerValue(int index, double normalized) noexcept;  // [gui-thread, lock held]

  const Vst3ProductInfo& product_;
  std::atomic<vst3::uint32> references_{1};
  bool initialized_ = false;
  bool mono_ = false;
  vst3::IComponentHandler* handler_ = nullptr;
  Vst3PlugView* view_ = nullptr;
  // Per id: what the host last set on the controller side (or the
  // processor reported), normalized.
  double* controllerValues_ = nullptr;
  double lastMeter_ = -1.0;
  StateChunk savedState_;
};

}  // namespace lumeta
