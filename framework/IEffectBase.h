#pragma once

#include "framework/ChannelConnection.h"
#include "framework/HostKind.h"
#include "framework/IEditorLink.h"
#include "framework/IParameter.h"
#include "framework/IPresetSlot.h"
#include "framework/PointerList.h"
#include "framework/StagedScratch.h"
#include "framework/StateChunk.h"
#include "sys/RecursiveLock.h"
#include "sys/ThreadRules.h"

#include <cstddef>
#include <cstdint>

namespace lumeta {

// The identity and configuration a product passes to the base.
struct EffectIdentity {
  const char* effectName = "";
  const char* productName = "";
  const char* makerName = "";
  std::int32_t version = 0;   // major << 16 | minor << 8 | patch
  std::int32_t uniqueId = 0;  // four characters, first in the top byte
  std::int32_t makerId = 0;
  std::int32_t latency = 0;
  bool handlesMidi = false;
  bool usesStateChunks = false;
  bool isInstrument = false;
  std::int32_t bindingKind = 0;  // 0: the VST2 binding
};

// The host-independent core of a plug-in: identity, channels, parameters,
// programs and state, the editor once attached, and the lock that
// serialises all of it. Threads: the host's UI thread and its audio thread
// both call in; everything that touches this state holds Lock().
class IEffectBase {
 public:
  static constexpr std::size_t kNameCapacity = 127;

  IEffectBase(int parameterCount, const char* channelSpec, int presetCount, const EffectIdentity& identity) noexcept;
  IEffectBase(const IEffectBase&) = delete;
  IEffectBase& operator=(const IEffectBase&) = delete;

  // Overridable operations, in slot order. ReservedHookA, ReservedQuery and
  // ReservedHookB do nothing and nothing calls them: they stay only to keep
  // the slot order the design lists.
  virtual ~IEffectBase();
  virtual void ResetState() noexcept;                                                   // [gui-thread, lock held]
  virtual void ParamChanged(int index) noexcept;                                        // [any-thread, lock held]
  virtual void ProcessSamples(double** inputs, double** outputs, int frames) noexcept;  // [audio-thread, lock held]
  virtual void ProcessSamplesSingle(float** inputs, float** outputs, int frames) noexcept;  // [audio-thread, lock held]
  virtual void EditorOpened() noexcept {}                                       // [gui-thread, lock held]
  virtual void EditorClosed() noexcept {}                                       // [gui-thread, lock held]
  virtual void ReservedHookA() noexcept {}                                      // [any-thread]
  virtual void ActivationChanged(bool active) noexcept;                         // [gui-thread, lock held]
  virtual void MidiMessageReceived(const MidiMessage& message) noexcept;        // [gui-thread, lock held]
  virtual void SysExReceived(const SysExMessage& message) noexcept;             // [gui-thread, lock held]
  virtual bool NameMidiNote(int note, char* text, std::size_t textSize) noexcept;  // [gui-thread, lock held]
  virtual bool WriteState(StateChunk& chunk) noexcept;                          // [gui-thread, lock held]
  virtual int ReadState(const StateChunk& chunk, int position) noexcept;        // [gui-thread, lock held]
  virtual bool StateEquals(const double* values, int startIndex) noexcept;      // [gui-thread, lock held]
  virtual void EditorResized() noexcept {}                                      // [gui-thread]
  virtual bool ReservedQuery() noexcept { return false; }                       // [any-thread]
  virtual void HostIdentified() noexcept {}                                     // [gui-thread, lock held]
  virtual void ShowHostParamMenu(int index, int x, int y) noexcept;             // [gui-thread]
  virtual void SetParamFromEditor(int index, double normalized) noexcept;       // [gui-thread]
  virtual void BeginParamEdit(int index) noexcept = 0;                          // [gui-thread]
  virtual void AnnounceParamValue(int index, double normalized) noexcept = 0;   // [gui-thread, lock held]
  virtual void EndParamEdit(int index) noexcept = 0;                            // [gui-thread]
  virtual void AnnounceDisplayChange() noexcept = 0;                            // [gui-thread]
  virtual bool RendersOffline() noexcept { return false; }                      // [any-thread]
  virtual int HostSamplePosition() noexcept = 0;                                // [audio-thread, lock held]
  virtual double HostTempo() noexcept = 0;                                      // [audio-thread, lock held]
  virtual void HostTimeSignature(int* numerator, int* denominator) noexcept = 0;  // [audio-thread, lock held]
  virtual void HostTimeInfo(void* record) noexcept = 0;                         // [audio-thread, lock held]
  virtual HostKind HostIdentity() noexcept { return hostKind_; }                // [gui-thread, lock held]
  virtual int BindingKind() noexcept { return identity_.bindingKind; }          // [any-thread]
  virtual void ResizeEditorFrame(int width, int height) noexcept = 0;           // [gui-thread]
  virtual void HostSpecificSetup() noexcept {}                                  // [gui-thread, lock held]
  virtual void AttachEditor(IEditorLink* editor) noexcept;                      // [gui-thread]
  virtual void SetLatencySamples(int samples) noexcept { identity_.latency = samples; }  // [gui-thread]
  virtual bool SendMidiToHost(const MidiMessage& message) noexcept = 0;         // [audio-thread, lock held]
  virtual bool SendSysExToHost(const SysExMessage&) noexcept { return false; }  // [audio-thread, lock held]
  virtual void SyncEditorToParams() noexcept;                                   // [gui-thread, lock held]
  virtual void ReservedHookB() noexcept {}                                      // [any-thread]
  virtual void PresetsChanged() noexcept {}                                     // [gui-thread, lock held]
  virtual void SetBlockFrames(int frames) noexcept;                             // [gui-thread, lock held]
  // Asks the host to give the open editor width x height pixels, because
  // its scale is to change; true when the host agreed. A binding that has
  // no way to ask refuses, and the panel keeps its scale.
  virtual bool RequestEditorSize(int, int) noexcept { return false; }           // [gui-thread, no lock]

  // Queries.
  int ParamCount() const noexcept { return parameters_.Count(); }
  IParameter* Param(int index) const noexcept { return parameters_.Get(index); }
  int PresetCount() const noexcept { return presets_.Count(); }
  int InputCount() const noexcept { return inputs_.Count(); }
  int OutputCount() const noexcept { return outputs_.Count(); }
  ChannelConnection* Input(int index) const noexcept { return inputs_.Get(index); }
  ChannelConnection* Output(int index) const noexcept { return outputs_.Get(index); }
  int ChannelPairCount() const noexcept { return pairs_.Count(); }
  const ChannelPair* Pair(int index) const noexcept { return pairs_.Get(index); }
  double SampleRate() const noexcept { return sampleRate_; }
  int BlockFrames() const noexcept { return blockFrames_; }
  const char* EffectName() const noexcept { return effectName_.Get(); }
  const char* ProductName() const noexcept { return productName_.Get(); }
  const char* MakerName() const noexcept { return makerName_.Get(); }
  std::int32_t Version() const noexcept { return identity_.version; }
  std::int32_t UniqueId() const noexcept { return identity_.uniqueId; }
  std::int32_t MakerId() const noexcept { return identity_.makerId; }
  std::int32_t Latency() const noexcept { return identity_.latency; }
  std::int32_t TailSize() const noexcept { return tailSize_; }
  bool HandlesMidi() const noexcept { return identity_.handlesMidi; }
  bool UsesStateChunks() const noexcept { return identity_.usesStateChunks; }
  bool IsInstrument() const noexcept { return identity_.isInstrument; }
  HostKind StoredHostKind() const noexcept { return hostKind_; }
  std::int32_t HostVersion() const noexcept { return hostVersion_; }
  IEditorLink* Editor() const noexcept { return editor_; }
  RecursiveLock& Lock() noexcept { return lock_; }

  void AssignSampleRate(double rate) noexcept { sampleRate_ = rate; }
  bool LegalIO(int inputs, int outputs) const noexcept;
  void SetInputsConnected(int first, int count, bool connected) noexcept;
  void SetOutputsConnected(int first, int count, bool connected) noexcept;
  void NotifyAllParamsChanged() noexcept;
  // A block-size change in two steps, so that allocating and zero-filling
  // the scratch buffers (up to 512 kB each) never runs under the lock:
  // staging without it answers false when memory runs out, and adopting
  // under it swaps the buffers in. Adopting nothing staged, or the size in
  // use, changes nothing.
  bool StageBlockFrames(int frames, StagedScratch& staged) const noexcept;  // [gui-thread, no lock]
  void AdoptBlockFrames(StagedScratch& staged) noexcept;                    // [gui-thread, lock held]

  // The host sets a value, the one route of every binding: value is
  // normalized (limited to 0..1 first) or, when isNormalized is false, real
  // (limited to the range). The controls bound to the parameter take it,
  // then the parameter, then ParamChanged hears of it.
  void SetParamFromHost(int index, double value, bool isNormalized) noexcept;  // [any-thread]

  // Processing entry; the binding holds the lock around these. Host arrays
  // have one entry per channel, connected or not; a disconnected channel's
  // entry is never read.
  //
  // A call of any length through the scratch buffers, in block-sized
  // pieces so that nothing runs past them and no audio is lost; with no
  // scratch room a replacing call leaves silence. 32-bit blocks are
  // converted at the edge; accumulate adds to the host's output instead of
  // replacing it (32-bit only).
  void RenderInPieces(float** hostInputs, float** hostOutputs, int frames, bool accumulate) noexcept;   // [audio-thread, lock held]
  // A host's whole audio call, the route of every binding so that each
  // gives the same bits: a 64-bit call works in the host's own blocks when
  // every channel has one, anything else goes through RenderInPieces.
  void RenderHostBlocks(float** hostInputs, float** hostOutputs, int frames, bool accumulate) noexcept {  // [audio-thread, lock held]
    RenderInPieces(hostInputs, hostOutputs, frames < 0 ? 0 : frames, accumulate);
  }
  void RenderHostBlocks(double** hostInputs, double** hostOutputs, int frames) noexcept;  // [audio-thread, lock held]
  void RenderInPieces(double** hostInputs, double** hostOutputs, int frames, bool accumulate) noexcept;  // [audio-thread, lock held]
  // One piece: binds each connected channel to its host block from offset
  // frames on, then renders.
  void PrepareSingleChannels(float** hostInputs, float** hostOutputs, int offset, int frames) noexcept;
  void RenderSingle(int frames, bool accumulate) noexcept;
  void PrepareDoubleChannels(double** hostInputs, double** hostOutputs, int offset) noexcept;
  // The usual 64-bit call in one pass: when every channel is connected and
  // the host passes a block for each, every data slot is pointed at its
  // channel's host block. Answers false when a channel needs the general
  // binding above.
  bool BindHostDoubleBlocks(double** hostInputs, double** hostOutputs) noexcept;
  double** InputPointers() noexcept { return inputPointers_; }
  double** OutputPointers() noexcept { return outputPointers_; }
  // Whether every input and output channel is connected.
  bool AllChannelsConnected() const noexcept {
    return connectedInputs_ == InputCount() && connectedOutputs_ == OutputCount();
  }

  // Programs and state.
  template <typename... Values>
  void AddFactoryPreset(const char* name, Values... values) noexcept {
    const double list[] = {static_cast<double>(values)...};
    AddFactoryPresetValues(name, list, static_cast<int>(sizeof...(values)));
  }
  void AddFactoryPresetValues(const char* name, const double* values, int count) noexcept;
  void FillEmptyPresets(const char* name, int count) noexcept;
  bool RecallPreset(int index) noexcept;
  const char* PresetName(int index) const noexcept;
  bool PresetInitialised(int index) const noexcept;
  void ModifyCurrentPreset(const char* name) noexcept;
  int CurrentPresetIndex() const noexcept { return currentPreset_; }
  bool SerializeParams(StateChunk& chunk) noexcept;
  int UnserializeParams(const StateChunk& chunk, int position) noexcept;
  bool SerializePresets(StateChunk& chunk) noexcept;
  int UnserializePresets(const StateChunk& chunk, int position) noexcept;

 protected:
  void StoreHostIdentity(HostKind kind, std::int32_t version) noexcept {
    hostKind_ = kind;
    hostVersion_ = version;
  }

 private:
  // A connected channel as the audio path needs it, so that a call walks
  // only the connected channels and reads nothing it could have known
  // before. Rebuilt whenever a connection or a scratch buffer changes.
  struct ChannelRoute {
    ChannelConnection* channel = nullptr;
    double* scratch = nullptr;
    double** slot = nullptr;
    int frames = 0;
    int index = 0;
  };

  void ParseChannelSpec(const char* spec) noexcept;
  static void CreateChannels(PointerList<ChannelConnection>& channels, double**& pointers, ChannelRoute*& routes,
                             int count) noexcept;
  void RebuildRoutes() noexcept;
  template <typename PickInput, typename PickOutput>
  void BindSingle(PickInput input, PickOutput output, int frames) noexcept;
  template <typename PickInput, typename PickOutput>
  void BindDouble(PickInput input, PickOutput output) noexcept;
  template <typename Sample>
  void RenderPieces(Sample** hostInputs, Sample** hostOutputs, int frames, bool accumulate) noexcept;

  // Declared first so that it is destroyed last.
  RecursiveLock lock_;
  EffectIdentity identity_;
  FixedText<kNameCapacity> effectName_;
  FixedText<kNameCapacity> productName_;
  FixedText<kNameCapacity> makerName_;
  HostKind hostKind_ = HostNotAsked;
  std::int32_t hostVersion_ = 0;
  std::int32_t currentPreset_ = 0;
  double sampleRate_ = 44100.0;
  std::int32_t blockFrames_ = 0;
  std::int32_t tailSize_ = 0;
  IEditorLink* editor_ = nullptr;

  PointerList<ChannelPair> pairs_;
  PointerList<IParameter> parameters_;
  PointerList<IPresetSlot> presets_;
  PointerList<ChannelConnection> inputs_;
  PointerList<ChannelConnection> outputs_;
  double** inputPointers_ = nullptr;
  double** outputPointers_ = nullptr;
  ChannelRoute* inputRoutes_ = nullptr;
  ChannelRoute* outputRoutes_ = nullptr;
  int connectedInputs_ = 0;
  int connectedOutputs_ = 0;
};

// Inline: it runs on every 64-bit audio call, whose fixed cost is part of
// the price of short blocks.
inline bool IEffectBase::BindHostDoubleBlocks(double** hostInputs, double** hostOutputs) noexcept {
  LUMETA_CHECK_LOCK_HELD(lock_, "IEffectBase::BindHostDoubleBlocks");
  if (!hostInputs || !hostOutputs || !AllChannelsConnected()) return false;
  // With every channel connected, channel j is the j-th connected one. A
  // false answer may leave some slots bound; the general binding binds
  // them all again.
  for (int j = 0; j < connectedInputs_; ++j) {
    double* block = hostInputs[j];
    if (!block) return false;
    inputPointers_[j] = block;
  }
  for (int j = 0; j < connectedOutputs_; ++j) {
    double* block = hostOutputs[j];
    if (!block) return false;
    outputPointers_[j] = block;
  }
  return true;
}

}  // namespace lumeta
