#include "vst/IEffectVST.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "framework/FixedText.h"
#include "framework/Trace.h"

namespace lumeta {

VstInt32 VendorVersionNumber(VstInt32 packed) noexcept {
  return ((packed >> 16) & 0xffff) * 10000 + ((packed >> 8) & 0xff) * 100 + (packed & 0xff);
}

VstInt32 SpeakerArrangementType(int channels) noexcept {
  if (channels <= 0) return kSpeakerArrEmpty;
  if (channels == 1) return kSpeakerArrMono;
  if (channels == 2) return kSpeakerArrStereo;
  return kSpeakerArrUserDefined;
}

namespace {
IEffectVST* Instance(AEffect* effect) noexcept { return effect ? static_cast<IEffectVST*>(effect->object) : nullptr; }

// effVendorSpecific's index and value for the content-scale hint: 'PreS'
// and 'AeCs' as big-endian words; the factor is the float argument.
constexpr VstInt32 kContentScaleIndex = 0x50726553;
constexpr VstIntPtr kContentScaleValue = 0x41654373;
}  // namespace

IEffectVST::IEffectVST(audioMasterCallback hostCallback, int parameterCount, const char* channelSpec, int presetCount,
                       const EffectIdentity& identity) noexcept
    : IEffectBase(parameterCount, channelSpec, presetCount, identity), hostCallback_(hostCallback) {
  std::memset(&effectRecord_, 0, sizeof effectRecord_);
  effectRecord_.magic = kEffectMagic;
  effectRecord_.dispatcher = &IEffectVST::VSTDispatcher;
  effectRecord_.process = &IEffectVST::Process;
  effectRecord_.setParameter = &IEffectVST::SetParameter;
  effectRecord_.getParameter = &IEffectVST::GetParameter;
  effectRecord_.numPrograms = PresetCount();
  effectRecord_.numParams = ParamCount();
  effectRecord_.numInputs = InputCount();
  effectRecord_.numOutputs = OutputCount();
  effectRecord_.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (LegalIO(1, -1)) effectRecord_.flags |= effFlagsCanMono;
  effectRecord_.initialDelay = Latency();
  effectRecord_.ioRatio = 1.0f;
  effectRecord_.object = this;
  effectRecord_.uniqueID = UniqueId();
  effectRecord_.version = VendorVersionNumber(Version());
  effectRecord_.processReplacing = &IEffectVST::ProcessReplacing;
  effectRecord_.processDoubleReplacing = &IEffectVST::ProcessDoubleReplacing;

  std::memset(&editorRect_, 0, sizeof editorRect_);
  std::memset(&inputArrangement_, 0, sizeof inputArrangement_);
  std::memset(&outputArrangement_, 0, sizeof outputArrangement_);
  inputArrangement_.numChannels = InputCount();
  inputArrangement_.type = SpeakerArrangementType(InputCount());
  outputArrangement_.numChannels = OutputCount();
  outputArrangement_.type = SpeakerArrangementType(OutputCount());

  SetInputsConnected(0, InputCount(), true);
  SetOutputsConnected(0, OutputCount(), true);
  SetBlockFrames(1024);
  // Room for a usual state before any request, so that effGetChunk fills
  // its chunk under the lock without allocating.
  presetChunk_.Reserve(kChunkRoomBytes);
  bankChunk_.Reserve(kChunkRoomBytes);
}

IEffectVST::~IEffectVST() {
  presetChunk_.Clear();
  bankChunk_.Clear();
}

VstIntPtr IEffectVST::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept {
  if (!hostCallback_) return 0;
  return hostCallback_(&effectRecord_, opcode, index, value, ptr, opt);
}

void IEffectVST::BeginParamEdit(int index) noexcept { CallHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f); }

void IEffectVST::AnnounceParamValue(int index, double normalized) noexcept {
  CallHost(audioMasterAutomate, index, 0, nullptr, static_cast<float>(normalized));
}

void IEffectVST::EndParamEdit(int index) noexcept { CallHost(audioMasterEndEdit, index, 0, nullptr, 0.0f); }

void IEffectVST::AnnounceDisplayChange() noexcept {}

void IEffectVST::HostTimeSignature(int* numerator, int* denominator) noexcept {
  if (numerator) *numerator = 4;
  if (denominator) *denominator = 4;
}

HostKind IEffectVST::HostIdentity() noexcept {
  if (StoredHostKind() != HostNotAsked) return StoredHostKind();
  char text[256];
  std::memset(text, 0, sizeof text);
  CallHost(audioMasterGetProductString, 0, 0, text, 0.0f);
  text[sizeof text - 1] = '\0';  // a host that fills the whole buffer still gives a text
  VstInt32 version = 0;
  if (text[0] != '\0') {
    version = PackDecimalVersion(static_cast<VstInt32>(CallHost(audioMasterGetVendorVersion, 0, 0, nullptr, 0.0f)));
  }
  HostKind kind = IdentifyHost(text);
  StoreHostIdentity(kind, version);
  return kind;
}

void IEffectVST::HostSpecificSetup() noexcept {
  if (hostSetupDone_) return;
  hostSetupDone_ = true;
  HostKind kind = HostIdentity();
  if (kind == HostForte || kind == HostAudition || kind == HostOrion || kind == HostSawStudio) {
    // These hosts feed every declared input, so only the first stereo pair
    // stays connected.
    SetInputsConnected(2, InputCount() - 2, false);
    if (OutputCount() >= 3) SetOutputsConnected(2, OutputCount() - 2, true);
  }
  effectRecord_.numInputs = InputCount();
  inputArrangement_.numChannels = InputCount();
  effectRecord_.numOutputs = OutputCount();
  outputArrangement_.numChannels = OutputCount();
  HostIdentified();
}

void IEffectVST::AttachEditor(IEditorLink* editor) noexcept {
  if (!editor) return;
  IEffectBase::AttachEditor(editor);
  if (editor->HasWindow()) effectRecord_.flags |= effFlagsHasEditor;
  editorRect_.top = 0;
  editorRect_.left = 0;
  editorRect_.bottom = static_cast<VstInt16>(editor->EditorHeight());
  editorRect_.right = static_cast<VstInt16>(editor->EditorWidth());
}

bool IEffectVST::SendMidiToHost(const MidiMessage& message) noexcept {
  VstMidiEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = kVstMidiType;
  event.byteSize = sizeof(VstMidiEvent);
  event.deltaFrames = message.sampleOffset;
  event.midiData[0] = static_cast<char>(message.status);
  event.midiData[1] = static_cast<char>(message.data1);
  event.midiData[2] = static_cast<char>(message.data2);
  VstEvents events;
  std::memset(&events, 0, sizeof events);
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&event);
  return CallHost(audioMasterProcessEvents, 0, 0, &events, 0.0f) == 1;
}

// ---------------------------------------------------------------------------
// Audio and parameter callbacks.

// A host indexes its arrays by channel, one entry per channel the record
// declares (entries past those are never read); the base binds each
// connected channel to its own entry, moved forward by the piece's offset,
// and reads no disconnected channel's entry.

// Inline, with the rest out of line: the usual 64-bit call (every channel
// connected and given a block) reaches the product with nothing in between,
// since the fixed cost of a call is what short blocks pay extra. A
// disconnected channel, a block the host left out, or any 32-bit call goes
// through the base's scratch buffers in block-sized pieces.
template <typename Sample>
inline void IEffectVST::Render(Sample** inputs, Sample** outputs, int frames, bool accumulate) noexcept {
  if (HandlesMidi()) CallHost(audioMasterWantMidi, 0, 0, nullptr, 0.0f);
  if constexpr (std::is_same_v<Sample, double>) {
    RenderHostBlocks(inputs, outputs, frames);
    (void)accumulate;
  } else {
    RenderHostBlocks(inputs, outputs, frames, accumulate);
  }
}

void VST_CALL IEffectVST::Process(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return;
  AudioLockHold hold(self->Lock());
  self->Render(inputs, outputs, frames, true);
}

void VST_CALL IEffectVST::ProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return;
  AudioLockHold hold(self->Lock());
  self->Render(inputs, outputs, frames, false);
}

void VST_CALL IEffectVST::ProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs,
                                                 VstInt32 frames) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return;
  AudioLockHold hold(self->Lock());
  self->Render(inputs, outputs, frames, false);
}

void VST_CALL IEffectVST::SetParameter(AEffect* effect, VstInt32 index, float value) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return;
  self->SetParamFromHost(index, static_cast<double>(value), true);
}

float VST_CALL IEffectVST::GetParameter(AEffect* effect, VstInt32 index) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return 0.0f;
  LockHold hold(self->Lock());
  IParameter* parameter = self->Param(index);
  return parameter ? static_cast<float>(parameter->NormalizedValue()) : 0.0f;
}

// ---------------------------------------------------------------------------
// Dispatcher.

VstIntPtr VST_CALL IEffectVST::VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* ptr, float opt) noexcept {
  IEffectVST* self = Instance(effect);
  if (!self) return 0;
  switch (opcode) {
    case effEditIdle:
    case effEditOpen:
    case effEditClose:
      // Window-system work runs outside the plug-in lock, as a window's
      // messages do elsewhere: opening a connection, creating a window or
      // drawing the panel can take milliseconds, and the audio thread must
      // never wait for them. Controls take the lock where they change a
      // parameter, and the editor reads control values lock-free.
      return self->EditorWindowRequest(opcode, ptr);
    case effVendorSpecific:
      // A new scale may resize the open window, which is window-system
      // work and a request to the host: outside the lock too.
      if (index == kContentScaleIndex && value == kContentScaleValue) return self->ContentScaleHint(opt);
      break;
    case effSetBlockSize:
      return self->SetBlockSize(value);
    case effSetChunk:
      return self->SetChunk(index != 0, value, ptr);
    default:
      break;
  }
  self->Lock().Enter();
  if (opcode == effClose) {
    self->Lock().Leave();
    delete self;
    return 0;
  }
  VstIntPtr result = self->Dispatch(opcode, index, value, ptr, opt);
  self->Lock().Leave();
  return result;
}

VstIntPtr IEffectVST::EditorWindowRequest(VstInt32 opcode, void* ptr) noexcept {
  IEditorLink* editor = Editor();
  if (!editor) return 0;
  switch (opcode) {
    case effEditIdle:
      editor->IdleEditorWindow();
      return 0;
    case effEditOpen: {
      if (!editor->OpenInParent(ptr)) return 0;
      LockHold hold(Lock());
      EditorOpened();
      return 1;
    }
    case effEditClose: {
      {
        LockHold hold(Lock());
        EditorClosed();
      }
      editor->CloseEditorWindow();
      return 1;
    }
    default:
      return 0;
  }
}

VstIntPtr IEffectVST::ContentScaleHint(float factor) noexcept {
  IEditorLink* editor = Editor();
  if (!editor) return 0;
  return editor->SetHostScaleFactor(static_cast<double>(factor)) ? 1 : 0;
}

bool IEffectVST::RequestEditorSize(int width, int height) noexcept {
  return CallHost(audioMasterSizeWindow, width, height, nullptr, 0.0f) == 1;
}

VstIntPtr IEffectVST::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) noexcept {
  char* text = static_cast<char*>(ptr);
  IParameter* parameter = Param(index);
  switch (opcode) {
    case effOpen:
      HostSpecificSetup();
      NotifyAllParamsChanged();
      return 0;
    case effSetProgram:
      if (!UsesStateChunks()) ModifyCurrentPreset(nullptr);
      if (value >= INT_MIN && value <= INT_MAX) RecallPreset(static_cast<int>(value));
      return 0;
    case effGetProgram:
      return CurrentPresetIndex();
    case effSetProgramName:
      if (text) {
        // The host's buffer is a program name of the documented size; read
        // no further than that even when it lacks a terminator.
        char name[kVstMaxProgNameLen + 1];
        std::size_t n = 0;
        while (n < kVstMaxProgNameLen && text[n] != '\0') ++n;
        std::memcpy(name, text, n);
        name[n] = '\0';
        ModifyCurrentPreset(name);
        PresetsChanged();
      }
      return 0;
    case effGetProgramName:
      if (text) CopyTextBounded(text, kVstMaxProgNameLen, PresetName(CurrentPresetIndex()));
      return 0;
    case effGetParamLabel:
      if (text && parameter) CopyTextBounded(text, kVstMaxParamStrLen, parameter->HostLabel());
      return 0;
    case effGetParamDisplay:
      if (text && parameter) parameter->FormatCurrent(text, kVstMaxParamStrLen);
      return 0;
    case effGetParamName:
      if (text && parameter) CopyTextBounded(text, kVstMaxParamStrLen, parameter->Name());
      return 0;
    case effSetSampleRate:
      AssignSampleRate(static_cast<double>(opt));
      ResetState();
      return 0;
    case effMainsChanged:
      if (value != 0) {
        ActivationChanged(true);
      } else {
        ActivationChanged(false);
        ResetState();
      }
      return 0;
    case effEditGetRect:
      if (!ptr || !Editor()) return 0;
      // The size at the panel's current scale, which a hint or the screen
      // may have changed since the last request.
      editorRect_.bottom = static_cast<VstInt16>(Editor()->EditorHeight());
      editorRect_.right = static_cast<VstInt16>(Editor()->EditorWidth());
      *static_cast<ERect**>(ptr) = &editorRect_;
      return 1;
    case effIdentify:
      return 0x4E764566;  // 'NvEf'
    case effGetChunk:
      return GetChunk(index != 0, static_cast<void**>(ptr));
    case effProcessEvents:
      return ProcessEvents(static_cast<const VstEvents*>(ptr));
    case effCanBeAutomated:
      return 1;
    case effString2Parameter:
      return StringToParameter(index, text);
    case effGetProgramNameIndexed:
      if (!text) return 0;
      CopyTextBounded(text, kVstMaxProgNameLen, PresetName(index));
      return text[0] != '\0' ? 1 : 0;
    case effGetInputProperties:
      return PinProperties(true, index, static_cast<VstPinProperties*>(ptr));
    case effGetOutputProperties:
      return PinProperties(false, index, static_cast<VstPinProperties*>(ptr));
    case effGetPlugCategory:
      return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
    case effSetSpeakerArrangement:
      ConnectFromArrangement(true, reinterpret_cast<const VstSpeakerArrangement*>(value));
      ConnectFromArrangement(false, static_cast<const VstSpeakerArrangement*>(ptr));
      return 1;
    case effGetEffectName:
      if (!text) return 0;
      CopyTextBounded(text, kVstMaxEffectNameLen, EffectName());
      return 1;
    case effGetVendorString:
      if (!text) return 0;
      CopyTextBounded(text, kVstMaxVendorStrLen, MakerName());
      return 1;
    case effGetProductString:
      if (!text) return 0;
      CopyTextBounded(text, kVstMaxProductStrLen, ProductName());
      return 1;
    case effGetVendorVersion:
      return VendorVersionNumber(Version());
    case effVendorSpecific:
      return VendorSpecific(index, value, ptr, opt);
    case effCanDo:
      return CanDo(text);
    case effGetTailSize:
      return TailSize();
    case effGetVstVersion:
      return 2400;
    case effGetMidiKeyName: {
      MidiKeyName* key = static_cast<MidiKeyName*>(ptr);
      if (!key) return 0;
      key->keyName[0] = '\0';
      bool named = NameMidiNote(key->thisKeyNumber, key->keyName, sizeof key->keyName);
      key->keyName[sizeof key->keyName - 1] = '\0';
      return named ? 1 : 0;
    }
    case effGetSpeakerArrangement:
      if (value) *reinterpret_cast<VstSpeakerArrangement**>(value) = &inputArrangement_;
      if (ptr) *static_cast<VstSpeakerArrangement**>(ptr) = &outputArrangement_;
      return 1;
    default:
      // effEditIdle, effEditOpen, effEditClose, effSetBlockSize and effSetChunk (answered before the lock), effIdle,
      // effProcessVarIo, effSetBypass, effStartProcess, effStopProcess, effSetProcessPrecision and every unknown
      // opcode.
      return 0;
  }
}

VstIntPtr IEffectVST::GetChunk(bool program, void** ptr) noexcept {
  if (!ptr) return 0;
  StateChunk& chunk = program ? presetChunk_ : bankChunk_;
  StateChunk::WriteChunkHeader(chunk);
  bool ok;
  if (program) {
    ok = WriteState(chunk);
  } else {
    ModifyCurrentPreset(nullptr);
    ok = SerializePresets(chunk);
  }
  if (!ok || chunk.Size() == 0) return 0;
  *ptr = chunk.Bytes();
  return chunk.Size();
}

VstIntPtr IEffectVST::SetBlockSize(VstIntPtr value) noexcept {
  // The block size only sets the scratch buffers, and longer calls are
  // rendered in block-sized pieces with the same samples; an absurd size
  // (INT_MAX would be 16 GB zero-filled, enough to take the host down) is
  // limited to a block of kMaxBlockFrames. The buffers are made before the
  // lock is taken and the old ones freed after it.
  StagedScratch staged;
  if (value >= 0 && value <= INT_MAX) {
    StageBlockFrames(static_cast<int>(value < kMaxBlockFrames ? value : kMaxBlockFrames), staged);
  }
  LockHold hold(Lock());
  AdoptBlockFrames(staged);
  ResetState();
  return 0;
}

VstIntPtr IEffectVST::SetChunk(bool program, VstIntPtr size, const void* data) noexcept {
  if (!data) return 0;
  if (size < 0 || size > INT_MAX) return 0;
  StateChunk incoming;
  {
    LockHold hold(Lock());
    StateChunk& chunk = program ? presetChunk_ : bankChunk_;
    // The host may hand back bytes our last effGetChunk gave it, from their
    // start or from anywhere inside them. They are moved to the front in
    // place, which allocates nothing; only a shrink far below the
    // allocation can move the storage then, and realloc keeps the bytes it
    // keeps.
    std::uintptr_t own = reinterpret_cast<std::uintptr_t>(chunk.Bytes());
    std::uintptr_t given = reinterpret_cast<std::uintptr_t>(data);
    if (own != 0 && given >= own && given < own + static_cast<std::uintptr_t>(chunk.Size())) {
      std::size_t offset = static_cast<std::size_t>(given - own);
      if (static_cast<std::size_t>(size) > static_cast<std::size_t>(chunk.Size()) - offset) return 0;
      std::memmove(chunk.Bytes(), chunk.Bytes() + offset, static_cast<std::size_t>(size));
      chunk.ResizeZeroFilled(static_cast<int>(size));
      return ReadChunk(chunk, program);
    }
  }
  // Other bytes are the host's own: they are copied before the lock is
  // taken, so that a large chunk's allocation keeps no audio callback
  // waiting, read from that copy under it, and the copy is freed after it.
  // Our own chunks stay as effGetChunk left them.
  if (incoming.ResizeZeroFilled(static_cast<int>(size)) < 0) return 0;
  if (size > 0) std::memcpy(incoming.Bytes(), data, static_cast<std::size_t>(size));
  LockHold hold(Lock());
  return ReadChunk(incoming, program);
}

VstIntPtr IEffectVST::ReadChunk(const StateChunk& chunk, bool program) noexcept {
  int position = 0;
  VstInt32 version = StateChunk::ReadChunkHeader(chunk, position);
  if (!program && version >= StateChunk::kChunkVersion) {
    position = UnserializePresets(chunk, position);
  } else {
    position = ReadState(chunk, position);
    ModifyCurrentPreset(nullptr);
  }
  if (position < 0) return 0;
  SyncEditorToParams();
  return 1;
}

VstIntPtr IEffectVST::ProcessEvents(const VstEvents* events) noexcept {
  if (!events) return 0;
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = events->events[i];
    if (!event) continue;
    if (event->type == kVstMidiType) {
      const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(event);
      MidiMessage message;
      message.sampleOffset = midi->deltaFrames;
      message.status = static_cast<std::uint8_t>(midi->midiData[0]);
      message.data1 = static_cast<std::uint8_t>(midi->midiData[1]);
      message.data2 = static_cast<std::uint8_t>(midi->midiData[2]);
      MidiMessageReceived(message);
    } else if (event->type == kVstSysExType) {
      const VstMidiSysexEvent* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
      SysExMessage message;
      message.sampleOffset = sysex->deltaFrames;
      message.size = sysex->dumpBytes;
      message.data = sysex->sysexDump;
      SysExReceived(message);
    }
  }
  return 1;
}

VstIntPtr IEffectVST::StringToParameter(int index, const char* text) noexcept {
  if (!Param(index)) return 0;
  if (!text) return 1;
  SetParamFromHost(index, IParameter::ValueFromText(text), false);
  return 1;
}

VstIntPtr IEffectVST::PinProperties(bool input, int index, VstPinProperties* properties) noexcept {
  int count = input ? InputCount() : OutputCount();
  if (!properties || index < 0 || index >= count) return 0;
  properties->flags = kVstPinIsActive;
  if (index % 2 == 0 && index < count - 1) properties->flags |= kVstPinIsStereo;
  const ChannelConnection* channel = input ? Input(index) : Output(index);
  if (channel->Label()[0] != '\0') {
    CopyTextBounded(properties->label, kVstMaxLabelLen, channel->Label());
  } else {
    std::snprintf(properties->label, kVstMaxLabelLen, input ? "Input %d" : "Output %d", index + 1);
  }
  return 1;
}

void IEffectVST::ConnectFromArrangement(bool input, const VstSpeakerArrangement* arrangement) noexcept {
  if (!arrangement) return;
  int count = input ? InputCount() : OutputCount();
  int n = arrangement->numChannels;
  if (n < 0) n = 0;
  int connected = n < count ? n : count;
  if (input) {
    SetInputsConnected(0, connected, true);
    SetInputsConnected(connected, count - connected, false);
  } else {
    SetOutputsConnected(0, connected, true);
    SetOutputsConnected(connected, count - connected, false);
  }
}

VstIntPtr IEffectVST::CanDo(const char* query) noexcept {
  if (!query) return 0;
  LUMETA_TRACE("IEffectVST::VSTDispatcher", __LINE__, "VSTCanDo(%s)", query);
  if (std::strcmp(query, "receiveVstTimeInfo") == 0) return 1;
  if (HandlesMidi()) {
    const char* midiAbilities[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent"};
    for (const char* ability : midiAbilities) {
      if (std::strcmp(query, ability) == 0) return 1;
    }
  }
  if (std::strcmp(query, "hasCockosExtensions") == 0) {
    hostExtensionFlags_ |= 1;
    return static_cast<VstIntPtr>(0xBEEF0000u);
  }
  if (std::strcmp(query, "hasCockosViewAsConfig") == 0) {
    hostExtensionFlags_ |= 2;
    return static_cast<VstIntPtr>(0xBEEF0000u);
  }
  return 0;
}

VstIntPtr IEffectVST::VendorSpecific(int index, VstIntPtr value, void* ptr, float opt) noexcept {
  bool validParameter = value >= 0 && value < ParamCount();
  if (index == effGetParamDisplay) {
    if (!ptr) return 0;
    if (validParameter) {
      Param(static_cast<int>(value))
          ->FormatValue(IParameter::ClampNormalized(static_cast<double>(opt)), true, static_cast<char*>(ptr),
                        kVstMaxParamStrLen);
    }
    return 0xBEEF;
  }
  if (index == effGetParamName) {
    if (!validParameter) return 0;
    return Param(static_cast<int>(value))->Kind() == KindContinuous ? 0 : 0xBEEF;
  }
  return 0;
}

}  // namespace lumeta
