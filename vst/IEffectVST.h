#pragma once

#include "framework/IEffectBase.h"
#include "framework/StateChunk.h"
#include "vst/VstAbi.h"

namespace lumeta {

// The VST 2.4 binding: owns the AEffect record the host drives, answers the
// dispatcher, runs the audio and parameter callbacks and sends the requests
// that go back to the host.
class IEffectVST : public IEffectBase {
 public:
  // The largest block size taken from the host, in frames (1.4 s at
  // 48 kHz, far beyond what hosts use; 512 kB per scratch buffer).
  static constexpr int kMaxBlockFrames = 65536;
  // The state chunks' room from the start, in bytes; a bank of ten
  // programs of seven parameters takes under 1 kB.
  static constexpr int kChunkRoomBytes = 4096;

  IEffectVST(audioMasterCallback hostCallback, int parameterCount, const char* channelSpec, int presetCount,
             const EffectIdentity& identity) noexcept;
  ~IEffectVST() override;

  AEffect* EffectRecord() noexcept { return &effectRecord_; }
  const ERect& EditorRect() const noexcept { return editorRect_; }
  const VstSpeakerArrangement& InputArrangement() const noexcept { return inputArrangement_; }
  const VstSpeakerArrangement& OutputArrangement() const noexcept { return outputArrangement_; }
  VstInt32 HostExtensionFlags() const noexcept { return hostExtensionFlags_; }

  // Host requests from the plug-in base.
  void BeginParamEdit(int index) noexcept override;                            // [gui-thread]
  void AnnounceParamValue(int index, double normalized) noexcept override;     // [gui-thread, lock held]
  void EndParamEdit(int index) noexcept override;                              // [gui-thread]
  void AnnounceDisplayChange() noexcept override;                              // [gui-thread]
  int HostSamplePosition() noexcept override { return 0; }                     // [audio-thread, lock held]
  double HostTempo() noexcept override { return 0.0; }                         // [audio-thread, lock held]
  void HostTimeSignature(int* numerator, int* denominator) noexcept override;  // [audio-thread, lock held]
  void HostTimeInfo(void*) noexcept override {}                                // [audio-thread, lock held]
  HostKind HostIdentity() noexcept override;                                   // [gui-thread, lock held]
  void ResizeEditorFrame(int, int) noexcept override {}                        // [gui-thread]
  void HostSpecificSetup() noexcept override;                                  // [gui-thread, lock held]
  void AttachEditor(IEditorLink* editor) noexcept override;                    // [gui-thread, construction]
  bool SendMidiToHost(const MidiMessage& message) noexcept override;           // [audio-thread, lock held]
  // audioMasterSizeWindow; true when the host answered 1.
  bool RequestEditorSize(int width, int height) noexcept override;             // [gui-thread, no lock]

  // The record's entry points; each finds the instance in effect->object.
  static VstIntPtr VST_CALL VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt) noexcept;  // [gui-thread]
  static void VST_CALL Process(AEffect* effect, float** inputs, float** outputs,
                               VstInt32 frames) noexcept;  // [audio-thread]
  static void VST_CALL ProcessReplacing(AEffect* effect, float** inputs, float** outputs,
                                        VstInt32 frames) noexcept;  // [audio-thread]
  static void VST_CALL ProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                              VstInt32 frames) noexcept;                     // [audio-thread]
  static void VST_CALL SetParameter(AEffect* effect, VstInt32 index, float value) noexcept;  // [any-thread]
  static float VST_CALL GetParameter(AEffect* effect, VstInt32 index) noexcept;              // [any-thread]

 private:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept;
  // effEditOpen, effEditIdle and effEditClose, called without the lock.
  VstIntPtr EditorWindowRequest(VstInt32 opcode, void* ptr) noexcept;  // [gui-thread, no lock]
  // The content-scale hint some hosts send through effVendorSpecific: the
  // factor of the host's screen. Answers 1 when the editor took it.
  VstIntPtr ContentScaleHint(float factor) noexcept;  // [gui-thread, no lock]
  VstIntPtr GetChunk(bool program, void** ptr) noexcept;
  // Both take the lock themselves, for their short parts only.
  VstIntPtr SetChunk(bool program, VstIntPtr size, const void* data) noexcept;  // [gui-thread, no lock]
  VstIntPtr SetBlockSize(VstIntPtr value) noexcept;                             // [gui-thread, no lock]
  // Takes the state from the bytes SetChunk was given.
  VstIntPtr ReadChunk(const StateChunk& chunk, bool program) noexcept;  // [gui-thread, lock held]
  VstIntPtr ProcessEvents(const VstEvents* events) noexcept;
  VstIntPtr StringToParameter(int index, const char* text) noexcept;
  VstIntPtr PinProperties(bool input, int index, VstPinProperties* properties) noexcept;
  void ConnectFromArrangement(bool input, const VstSpeakerArrangement* arrangement) noexcept;
  VstIntPtr CanDo(const char* query) noexcept;
  VstIntPtr VendorSpecific(int index, VstIntPtr value, void* ptr, float opt) noexcept;
  // Shared by the three audio callbacks; accumulate is false on the
  // double path, which only replaces.
  template <typename Sample>
  void Render(Sample** inputs, Sample** outputs, int frames, bool accumulate) noexcept;
  VstIntPtr CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept;

  ERect editorRect_{};
  audioMasterCallback hostCallback_;
  VstSpeakerArrangement inputArrangement_{};
  VstSpeakerArrangement outputArrangement_{};
  bool hostSetupDone_ = false;
  VstInt32 hostExtensionFlags_ = 0;
  StateChunk presetChunk_;
  StateChunk bankChunk_;
  AEffect effectRecord_{};
};

// The version reported to the host: major * 10000 + minor * 100 + patch of
// a version packed as major << 16 | minor << 8 | patch.
VstInt32 VendorVersionNumber(VstInt32 packedVersion) noexcept;

// The speaker arrangement type for a channel count.
VstInt32 SpeakerArrangementType(int channels) noexcept;

}  // namespace lumeta
