/*
 * Presents the effect to a VST 3 host as one object that is both audio processor and edit
 * controller. Two sets of values exist side by side: the base's parameters, which the sound uses,
 * and controllerValues_, the normalized copy the host sees, holding the parameters, then the
 * program, then the meter. Controller calls write the copy and the panel, while process takes the
 * queued changes and applies them to the sound between rendered spans. State travels as a bank of
 * programs, and the program value in the copy decides which slot becomes current. The base's lock
 * guards what both sides touch.
 */
#include "vst3/IEffectVST3.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "vst3/Vst3BankStream.h"
#include "vst3/Vst3ChangeSchedule.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3HostPointer.h"
#include "vst3/Vst3PlugView.h"
#include "vst3/Vst3Query.h"
#include "vst3/Vst3Text.h"

namespace lumeta {

using namespace vst3;

namespace {
// As many characters as a String128 holds.
constexpr int kTextSize = 128;
}  // namespace

IEffectVST3::IEffectVST3(const Vst3ProductInfo& product, int parameterCount, const char* channelSpec, int presetCount,
                         const EffectIdentity& identity) noexcept
    : IEffectBase(parameterCount, channelSpec, presetCount, identity), product_(product) {
  // The index is the ParamID. With seven parameters there are nine slots: 0 to 6 for them, 7 for
  // the program, 8 for the meter, which has its slot even when the product has none. All start at
  // 0.0. A failed allocation leaves null, which is why the users of the array test it.
  controllerValues_ = new (std::nothrow) double[static_cast<std::size_t>(ParamCount() + 2)]();
  // Room for a usual state before any request, so that getState fills it
  // under the lock without allocating.
  savedState_.Reserve(4096);
  SetArrangement(false);
}

IEffectVST3::~IEffectVST3() {
  // A handler is still held here if the host neither called terminate nor set the handler to null.
  if (handler_) handler_->release();
  delete[] controllerValues_;
}

// The meter comes one past the program: with seven parameters the program is 7 and the meter 8.
ParamID IEffectVST3::MeterParamId() const noexcept {
  return product_.meterValue ? static_cast<ParamID>(ParamCount() + 1) : kNoParamId;
}

double IEffectVST3::ControllerValue(ParamID id) const noexcept {
  // ParamID is unsigned, so one upper bound covers bad ids; the last valid slot is the meter's.
  if (!controllerValues_ || id > static_cast<ParamID>(ParamCount() + 1)) return 0.0;
  return controllerValues_[id];
}

// Picks the nearest of the evenly spaced programs. With ten programs last is 9, so 0.5 gives 4.5,
// which lround takes away from zero to 5. The negated comparison sends NaN to program 0 along with
// zero and negative values.
int IEffectVST3::ProgramIndexOf(double normalized) const noexcept {
  const int last = PresetCount() - 1;
  if (last <= 0 || !(normalized > 0.0)) return 0;
  if (normalized >= 1.0) return last;
  return static_cast<int>(std::lround(normalized * last));
}

// The inverse of ProgramIndexOf: program 3 of ten becomes 3/9, which times 9 rounds back to 3. A
// single program gives 0.0 instead of a division by zero.
double IEffectVST3::ProgramNormalized(int index) const noexcept {
  const int last = PresetCount() - 1;
  return last > 0 ? static_cast<double>(index) / last : 0.0;
}

// Overwrites the host's copy with the values the sound uses. Callers hold the lock. The meter's
// slot is left alone, since process fills it.
void IEffectVST3::MirrorProcessorValues() noexcept {
  if (!controllerValues_) return;
  for (int i = 0; i < ParamCount(); ++i) controllerValues_[i] = Param(i)->NormalizedValue();
  controllerValues_[ParamCount()] = ProgramNormalized(CurrentPresetIndex());
}

// Callers hold the lock, except the constructor, where no other thread knows the object yet. mono_
// is also what the bus queries answer from, so it must change together with the connections.
void IEffectVST3::SetArrangement(bool mono) noexcept {
  mono_ = mono;
  // Mono runs the left channel alone, as the VST2 build does with 1-1:
  // the right channel is left unconnected and reads silence.
  SetInputsConnected(0, 1, true);
  SetOutputsConnected(0, 1, true);
  SetInputsConnected(1, 1, !mono);
  SetOutputsConnected(1, 1, !mono);
}

// ---------------------------------------------------------------------------
// Host requests from the plug-in base.

void IEffectVST3::BeginParamEdit(int index) noexcept {
  // Without a handler, before the host sets one or after terminate, edits go unannounced.
  if (handler_ && Param(index)) handler_->beginEdit(static_cast<ParamID>(index));
}

void IEffectVST3::AnnounceParamValue(int index, double normalized) noexcept {
  if (!Param(index)) return;
  if (handler_) handler_->performEdit(static_cast<ParamID>(index), normalized);
}

void IEffectVST3::EndParamEdit(int index) noexcept {
  if (handler_ && Param(index)) handler_->endEdit(static_cast<ParamID>(index));
}

void IEffectVST3::HostTimeSignature(int* numerator, int* denominator) noexcept {
  if (numerator) *numerator = 4;
  if (denominator) *denominator = 4;
}

// ---------------------------------------------------------------------------
// FUnknown and IPluginBase.

tresult IEffectVST3::queryInterface(const TUID iid, void** obj) noexcept {
  // Several bases derive from FUnknown, so a cast must name the path. FUnknown goes through
  // IComponent, and must keep to one path, because hosts compare FUnknown pointers to tell whether
  // two interfaces belong to the same object.
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, static_cast<IComponent*>(this)},
      {&kIPluginBaseIid, static_cast<IComponent*>(this)},
      {&kIComponentIid, static_cast<IComponent*>(this)},
      {&kIAudioProcessorIid, static_cast<IAudioProcessor*>(this)},
      {&kIProcessContextRequirementsIid, static_cast<IProcessContextRequirements*>(this)},
      {&kIEditControllerIid, static_cast<IEditController*>(this)},
      {&kIEditController2Iid, static_cast<IEditController2*>(this)},
      {&kIUnitInfoIid, static_cast<IUnitInfo*>(this)},
  };
  return AnswerQuery(iid, obj, offers);
}

// Relaxed order is enough: whoever adds a reference already holds one, so the object cannot vanish
// meanwhile.
uint32 IEffectVST3::addRef() noexcept { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 IEffectVST3::release() noexcept {
  // The acquire-release order makes the writes of other threads visible before the last one
  // deletes the object. The count is kept in a local because no member may be read after the
  // delete.
  const uint32 left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult IEffectVST3::initialize(FUnknown*) noexcept {
  LockHold hold(Lock());
  // A host that took the component for the controller too may initialize
  // the one object twice; the second call finds everything in place.
  if (initialized_) return kResultOk;
  initialized_ = true;
  NotifyAllParamsChanged();
  // Until this runs the copy holds the zeros of its allocation, and getParamNormalized would
  // answer those.
  MirrorProcessorValues();
  return kResultOk;
}

// Clearing initialized_ lets a later initialize do its work again. A second terminate on the
// shared object finds no handler and does no harm to the reference count.
tresult IEffectVST3::terminate() noexcept {
  IComponentHandler* handler = nullptr;
  {
    LockHold hold(Lock());
    handler = handler_;
    handler_ = nullptr;
    initialized_ = false;
  }
  // Releasing runs host code, so it waits until the lock is free.
  if (handler) handler->release();
  return kResultOk;
}

// ---------------------------------------------------------------------------
// IComponent.

tresult IEffectVST3::getControllerClassId(TUID classId) noexcept {
  // One object is both; hosts find the controller by asking it.
  if (classId) std::memset(classId, 0, sizeof(TUID));
  return kResultFalse;
}

tresult IEffectVST3::setIoMode(IoMode) noexcept { return kResultOk; }

int32 IEffectVST3::getBusCount(MediaType type, BusDirection dir) noexcept {
  // There are audio buses only, one in each direction; a query for event buses gets 0.
  if (type != MediaTypes::kAudio) return 0;
  return dir == BusDirections::kInput || dir == BusDirections::kOutput ? 1 : 0;
}

tresult IEffectVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) noexcept {
  // HostPointer turns the host's reference into a pointer that can be tested for null before use.
  BusInfo* info = HostPointer(bus);
  if (!info || type != MediaTypes::kAudio || index != 0) return kInvalidArgument;
  if (dir != BusDirections::kInput && dir != BusDirections::kOutput) return kInvalidArgument;
  std::memset(info, 0, sizeof(BusInfo));
  info->mediaType = type;
  info->direction = dir;
  {
    // setBusArrangements may change mono_ from another call, hence the lock for this one read.
    LockHold hold(Lock());
    info->channelCount = mono_ ? 1 : 2;
  }
  CopyToString16(info->name, 128, dir == BusDirections::kInput ? "Input" : "Output");
  info->busType = BusTypes::kMain;
  info->flags = BusFlags::kDefaultActive;
  return kResultOk;
}

tresult IEffectVST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) noexcept { return kNotImplemented; }

// The buses' buffers are read in each call, so turning one off needs
// nothing kept: a call without it delivers parameters only.
tresult IEffectVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool) noexcept {
  if (type != MediaTypes::kAudio || index != 0) return kInvalidArgument;
  return dir == BusDirections::kInput || dir == BusDirections::kOutput ? kResultOk : kInvalidArgument;
}

tresult IEffectVST3::setActive(TBool state) noexcept {
  LockHold hold(Lock());
  if (state != 0) {
    ActivationChanged(true);
  } else {
    // The reset belongs to switching off, so a following activation starts from the reset state
    // without a reset of its own.
    ActivationChanged(false);
    ResetState();
  }
  return kResultOk;
}

tresult IEffectVST3::getProcessorState(IBStream* state) noexcept {
  if (!state) return kInvalidArgument;
  {
    // The inner block ends the lock before the stream is written, since a host's stream may take
    // its time.
    LockHold hold(Lock());
    // The current values go into the current program's slot first, as the
    // VST2 bank chunk does, so the bank holds everything.
    StateChunk::WriteChunkHeader(savedState_);
    ModifyCurrentPreset(nullptr);
    // An empty chunk counts as a failure, so the host is told before its stream is touched.
    if (!SerializePresets(savedState_) || savedState_.Size() == 0) return kResultFalse;
  }
  // Only this thread touches savedState_, so the host's stream is written
  // without the lock.
  return Vst3BankStream::Write(state, savedState_) ? kResultOk : kResultFalse;
}

tresult IEffectVST3::setProcessorState(IBStream* state) noexcept {
  if (!state) return kInvalidArgument;
  StateChunk incoming;
  // The bank is read into a local chunk before the lock is taken; a stream that fails here leaves
  // programs and values as they were.
  if (!Vst3BankStream::Read(state, PresetCount(), ParamCount(), incoming)) return kResultFalse;
  LockHold hold(Lock());
  // The bank does not say which program was current; the Program
  // parameter does, and hosts restore it (Ardour before the state), so the
  // values of that program's slot become current.
  const int program = controllerValues_ ? ProgramIndexOf(controllerValues_[ParamCount()]) : 0;
  // ReadChunkHeader leaves position where the program data begins, and UnserializePresets goes on
  // from there.
  int position = 0;
  StateChunk::ReadChunkHeader(incoming, position);
  if (UnserializePresets(incoming, position) < 0) return kResultFalse;
  if (program != CurrentPresetIndex()) RecallPreset(program);
  SyncEditorToParams();
  // The copy is filled last, after a possible recall, so that it shows the chosen program's
  // values.
  MirrorProcessorValues();
  return kResultOk;
}

// ---------------------------------------------------------------------------
// IAudioProcessor.

tresult IEffectVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts) noexcept {
  // Only one bus each way, with both mono or both stereo, is taken. Mono in with stereo out, for
  // example, is refused and leaves the present arrangement in force, which the host can then ask
  // for through getBusArrangement.
  if (!inputs || !outputs || numIns != 1 || numOuts != 1) return kResultFalse;
  const SpeakerArrangement in = inputs[0];
  const SpeakerArrangement out = outputs[0];
  bool mono;
  if (in == SpeakerArrangements::kStereo && out == SpeakerArrangements::kStereo) {
    mono = false;
  } else if (in == SpeakerArrangements::kMono && out == SpeakerArrangements::kMono) {
    mono = true;
  } else {
    return kResultFalse;
  }
  LockHold hold(Lock());
  SetArrangement(mono);
  return kResultTrue;
}

tresult IEffectVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) noexcept {
  SpeakerArrangement* result = HostPointer(arr);
  if (!result || index != 0 || (dir != BusDirections::kInput && dir != BusDirections::kOutput)) {
    return kInvalidArgument;
  }
  LockHold hold(Lock());
  *result = mono_ ? SpeakerArrangements::kMono : SpeakerArrangements::kStereo;
  return kResultOk;
}

tresult IEffectVST3::canProcessSampleSize(int32 symbolicSampleSize) noexcept {
  return symbolicSampleSize == SymbolicSampleSizes::kSample32 || symbolicSampleSize == SymbolicSampleSizes::kSample64
             ? kResultTrue
             : kResultFalse;
}

uint32 IEffectVST3::getLatencySamples() noexcept { return static_cast<uint32>(Latency()); }

tresult IEffectVST3::setupProcessing(ProcessSetup& setup) noexcept {
  const ProcessSetup* given = HostPointer(setup);
  if (!given) return kInvalidArgument;
  const double rate = given->sampleRate;
  const int32 size = given->symbolicSampleSize;
  // isfinite rejects NaN and infinity, which a plain comparison with zero would not both catch.
  if (!std::isfinite(rate) || rate <= 0.0 || given->maxSamplesPerBlock < 1) return kResultFalse;
  if (size != SymbolicSampleSizes::kSample32 && size != SymbolicSampleSizes::kSample64) return kResultFalse;
  // The scratch buffers are made before the lock is taken and the old ones
  // freed after it, as on every other route to a block size.
  StagedScratch staged;
  // A host that announces more than the limit is not refused; the buffers are staged for the limit
  // instead.
  const int frames = given->maxSamplesPerBlock < kMaxBlockFrames ? given->maxSamplesPerBlock : kMaxBlockFrames;
  // Running out of memory ends the call before anything is changed: the old rate and buffers stay
  // in use.
  if (!StageBlockFrames(frames, staged)) return kOutOfMemory;
  // Locals are destroyed in reverse order, so hold goes before staged and the old buffers are
  // freed with the lock released. Declaring staged after hold would free them under it.
  LockHold hold(Lock());
  // The rate, then the block size, each followed by a reset as a VST2
  // host's effSetSampleRate and effSetBlockSize are: the engine's first
  // sweep update after a reset depends on what came before it, so this
  // leaves it exactly where the VST2 build stands after the same setup, and
  // both formats give the same bits from the same settings.
  AssignSampleRate(rate);
  ResetState();
  AdoptBlockFrames(staged);
  ResetState();
  return kResultOk;
}

tresult IEffectVST3::setProcessing(TBool) noexcept { return kResultOk; }

uint32 IEffectVST3::getTailSamples() noexcept {
  LockHold hold(Lock());
  // Seconds become samples, rounded up: 2.5 s at 48 kHz gives 120000.
  const double samples = std::ceil(product_.tailSeconds * SampleRate());
  // Covers zero, negative and NaN alike.
  if (!(samples > 0.0)) return kNoTail;
  // The bound keeps the cast within 32 bits. Longer tails get the largest count that does not read
  // as infinite.
  return samples < 4.0e9 ? static_cast<uint32>(samples) : kInfiniteTail - 1;
}

// Hands the host one point at an offset within the current block. The host may pass no output list
// or give no queue; the value then goes unreported. Both index variables only receive answers that
// are not needed here.
void IEffectVST3::ReportValue(IParameterChanges* out, ParamID id, int offset, double value) noexcept {
  if (!out) return;
  int32 index = 0;
  IParamValueQueue* queue = out->addParameterData(id, index);
  if (!queue) return;
  int32 pointIndex = 0;
  queue->addPoint(offset, value, pointIndex);
}

void IEffectVST3::ApplyQueued(ParamID id, double value, int offset, IParameterChanges* out) noexcept {
  // Both routes limit the value themselves (the schedule has dropped NaN).
  if (id < static_cast<ParamID>(ParamCount())) {
    // Only the sound's parameter is set; the controller's copy is not written on this route.
    SetParamFromHost(static_cast<int>(id), value, true);
    return;
  }
  if (id != ProgramParamId()) return;
  // As a VST2 host's program change: the values in use stay with the
  // program they were made in, then the chosen one is recalled. Every
  // value it changed goes back to the host, which shows them one cycle
  // later; the controller's copy is in line at once.
  const int program = ProgramIndexOf(value);
  // The order matters: recalling first would replace the values in use before they were stored,
  // and the edits made in the old program would be lost.
  ModifyCurrentPreset(nullptr);
  RecallPreset(program);
  MirrorProcessorValues();
  // Nothing is compared, so parameters the recall left unchanged are reported too.
  for (int i = 0; i < ParamCount(); ++i) ReportValue(out, static_cast<ParamID>(i), offset, Param(i)->NormalizedValue());
}

// Renders part of the block by moving every channel's start forward by offset. The caller must
// have checked the buses with HasAudio, and offset plus frames must stay within the block.
template <typename Sample>
void IEffectVST3::RenderSpan(AudioBusBuffers* in, AudioBusBuffers* out, int offset, int frames) noexcept {
  Sample* inputs[2] = {nullptr, nullptr};
  Sample* outputs[2] = {nullptr, nullptr};
  // HasAudio has found both buses with their channels and tables.
  Sample** inBlocks;
  Sample** outBlocks;
  // The choice has to be made at compile time: the two tables have different pointer types, so the
  // branch not taken would not compile.
  if constexpr (sizeof(Sample) == sizeof(float)) {
    inBlocks = in->channelBuffers32;
    outBlocks = out->channelBuffers32;
  } else {
    inBlocks = in->channelBuffers64;
    outBlocks = out->channelBuffers64;
  }
  // Channels past the second are ignored, and a missing second channel stays null.
  const int inChannels = in->numChannels < 2 ? in->numChannels : 2;
  const int outChannels = out->numChannels < 2 ? out->numChannels : 2;
  // A null entry must stay null: adding the offset to it would make a pointer that looks valid.
  for (int c = 0; c < inChannels; ++c) inputs[c] = inBlocks[c] ? inBlocks[c] + offset : nullptr;
  for (int c = 0; c < outChannels; ++c) outputs[c] = outBlocks[c] ? outBlocks[c] + offset : nullptr;
  if constexpr (sizeof(Sample) == sizeof(float)) {
    RenderHostBlocks(inputs, outputs, frames, false);
  } else {
    RenderHostBlocks(inputs, outputs, frames);
  }
}

bool IEffectVST3::HasAudio(const ProcessData& data) noexcept {
  // A call without both buses, their channels and their tables only
  // delivers parameter changes: the sound does not move on.
  if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs) return false;
  const AudioBusBuffers& in = data.inputs[0];
  const AudioBusBuffers& out = data.outputs[0];
  if (in.numChannels < 1 || out.numChannels < 1) return false;
  // The two tables share storage in a union, so only the one matching the announced sample size
  // may be looked at. Any other size counts as no audio.
  if (data.symbolicSampleSize == SymbolicSampleSizes::kSample32) return in.channelBuffers32 && out.channelBuffers32;
  if (data.symbolicSampleSize == SymbolicSampleSizes::kSample64) return in.channelBuffers64 && out.channelBuffers64;
  return false;
}

void IEffectVST3::RenderSpan(const ProcessData& data, int offset, int frames) noexcept {
  if (frames <= 0) return;
  // Callers have passed HasAudio, which admits just two sample sizes, so the other branch is
  // 64-bit.
  if (data.symbolicSampleSize == SymbolicSampleSizes::kSample32) {
    RenderSpan<float>(data.inputs, data.outputs, offset, frames);
  } else {
    RenderSpan<double>(data.inputs, data.outputs, offset, frames);
  }
}

// Cuts the block at each queued change. With 512 frames and changes at 100 and 300 it renders 0 to
// 100, applies the first, renders 100 to 300, applies the second, then renders 300 to 512. The
// lock is held throughout.
tresult IEffectVST3::process(ProcessData& data) noexcept {
  ProcessData* given = HostPointer(data);
  if (!given) return kInvalidArgument;
  AudioLockHold hold(Lock());
  const int frames = given->numSamples > 0 ? given->numSamples : 0;
  IParameterChanges* out = given->outputParameterChanges;
  // The bound takes in the parameters and the program but leaves out the meter, which goes only
  // from plug-in to host.
  Vst3ChangeSchedule schedule(given->inputParameterChanges, ProgramParamId() + 1, frames);
  const bool audio = HasAudio(*given);
  int done = 0;
  while (!schedule.Empty()) {
    const int next = schedule.NextOffset();
    // A change due at or before done is applied without rendering, so done does not go back. It
    // moves on even when there is no audio, which lets calls without sound still work through the
    // schedule.
    if (next > done) {
      if (audio) RenderSpan(*given, done, next - done);
      done = next;
    }
    // What the host hears back lies inside the block: a change due after
    // its last sample is reported on that sample.
    const int reportAt = done < frames ? done : (frames > 0 ? frames - 1 : 0);
    // The loop ends when the schedule is empty, so it relies on TakeDue removing what it hands
    // over.
    schedule.TakeDue(done, [&](ParamID id, double value, int) { ApplyQueued(id, value, reportAt, out); });
  }
  // The rest after the last change, or the whole block when nothing was queued.
  if (audio && done < frames) RenderSpan(*given, done, frames - done);
  if (product_.meterValue) {
    const double meter = product_.meterValue(*this);
    // The meter goes to the host only when it differs from the last one sent, and at most once per
    // block, on its last sample.
    if (meter != lastMeter_) {
      lastMeter_ = meter;
      if (controllerValues_) controllerValues_[MeterParamId()] = meter;
      ReportValue(out, MeterParamId(), frames > 0 ? frames - 1 : 0, meter);
    }
  }
  // Each set bit would declare a channel silent; clearing them keeps the host from skipping output
  // that was just rendered.
  if (audio) given->outputs->silenceFlags = 0;
  return kResultOk;
}

// ---------------------------------------------------------------------------
// IEditController.

tresult IEffectVST3::setComponentState(IBStream* state) noexcept {
  if (!state) return kInvalidArgument;
  StateChunk incoming;
  if (!Vst3BankStream::Read(state, PresetCount(), ParamCount(), incoming)) return kResultFalse;
  LockHold hold(Lock());
  // Without the copy there is nothing to fill, and the bank itself has already proved readable.
  if (!controllerValues_) return kResultOk;
  // Chooses the slot by the same rule as setProcessorState, so panel and sound settle on the same
  // program.
  const int program = ProgramIndexOf(controllerValues_[ParamCount()]);
  double values[64];
  // The count is tested first because ValuesOfProgram writes one value per parameter into the
  // fixed array. An unusable slot leaves the shown values as they are and is not an error for the
  // host. All values are decoded before the first is shown, so a bank that breaks off does not
  // change half the panel.
  if (ParamCount() > 64 || !ValuesOfProgram(incoming, program, values)) return kResultOk;
  for (int i = 0; i < ParamCount(); ++i) {
    if (Editor()) Editor()->PushParameterToControls(i, values[i], true);
    ShowControllerValue(i, values[i]);
  }
  return kResultOk;
}

// Finds one program's values without touching the effect's own slots. Each slot is a name, a flag
// byte and, if the flag is set, one double per parameter. As lengths vary, earlier slots have to
// be read through to reach a later one. After a false answer the array may be partly filled and
// must not be used.
bool IEffectVST3::ValuesOfProgram(const StateChunk& bank, int program, double* normalized) const noexcept {
  int position = 0;
  StateChunk::ReadChunkHeader(bank, position);
  char name[IPresetSlot::kNameCapacity + 1];
  for (int i = 0; i < PresetCount() && position >= 0; ++i) {
    position = bank.GetText(name, static_cast<int>(sizeof name), position);
    std::uint8_t flag = 0;
    // A negative position means the data ran out or did not fit.
    if (position < 0 || (position = bank.GetByte(flag, position)) < 0) return false;
    // A clear flag means no values follow, so the next slot begins right here. If this is the
    // program asked for, there is nothing to give.
    if (!flag) {
      if (i == program) return false;
      continue;
    }
    for (int p = 0; p < ParamCount(); ++p) {
      double value = 0.0;
      position = bank.GetDouble(value, position);
      if (position < 0) return false;
      if (i == program) {
        const IParameter* parameter = Param(p);
        // The bank holds real values, not normalized ones. They are limited first: 12 stored for a
        // range of 0 to 10 is taken as 10.
        normalized[p] = parameter->ToNormalized(parameter->Limited(value));
      }
    }
    if (i == program) return true;
  }
  return false;
}

// Neither controller state call touches its stream; what the controller shows comes from the
// component's state.
tresult IEffectVST3::setControllerState(IBStream*) noexcept { return kResultOk; }

tresult IEffectVST3::getControllerState(IBStream*) noexcept { return kResultOk; }

// Seven parameters give 8 with the program and 9 with a meter.
int32 IEffectVST3::getParameterCount() noexcept { return ParamCount() + (product_.meterValue ? 2 : 1); }

tresult IEffectVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) noexcept {
  ParameterInfo* result = HostPointer(info);
  if (!result || paramIndex < 0 || paramIndex >= getParameterCount()) return kInvalidArgument;
  std::memset(result, 0, sizeof(ParameterInfo));
  // Index and id are the same number for every entry, which the array lookups elsewhere depend on.
  result->id = static_cast<ParamID>(paramIndex);
  result->unitId = kRootUnitId;
  if (paramIndex < ParamCount()) {
    const IParameter* parameter = Param(paramIndex);
    CopyToString16(result->title, 128, parameter->Name());
    CopyToString16(result->shortTitle, 128, parameter->Name());
    CopyToString16(result->units, 128, parameter->HostLabel());
    result->defaultNormalizedValue = parameter->ToNormalized(parameter->Default());
    result->flags = ParameterFlags::kCanAutomate;
    if (parameter->Kind() == KindInteger) {
      // Steps are the gaps between values: a range of 0 to 3 has four values and a count of 3.
      result->stepCount = static_cast<int32>(parameter->Max() - parameter->Min());
      result->flags |= ParameterFlags::kIsList;
    }
  } else if (static_cast<ParamID>(paramIndex) == ProgramParamId()) {
    CopyToString16(result->title, 128, product_.programName);
    CopyToString16(result->shortTitle, 128, product_.programName);
    // Ten programs give 9 steps, matching the spacing ProgramIndexOf assumes.
    result->stepCount = PresetCount() > 1 ? PresetCount() - 1 : 0;
    result->flags = ParameterFlags::kIsProgramChange | ParameterFlags::kIsList;
  } else {
    // The index was checked against getParameterCount, so this branch is reached only when the
    // product has a meter.
    CopyToString16(result->title, 128, product_.meterName);
    CopyToString16(result->shortTitle, 128, product_.meterName);
    result->flags = ParameterFlags::kIsReadOnly;
  }
  return kResultOk;
}

tresult IEffectVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) noexcept {
  if (!string) return kInvalidArgument;
  char text[kTextSize] = "";
  const double v = IParameter::ClampNormalized(valueNormalized);
  if (id < static_cast<ParamID>(ParamCount())) {
    const IParameter* parameter = Param(static_cast<int>(id));
    bool named = false;
    if (parameter->Kind() == KindInteger && product_.stepName) {
      // Step names count from zero at the minimum: in a range of 2 to 5, the value 4 is step 2.
      const double step = parameter->RealFromNormalized(v) - parameter->Min();
      named = product_.stepName(static_cast<int>(id), static_cast<int>(step), text, sizeof text);
    }
    // Used for continuous parameters, for products without step names and for steps the product
    // leaves unnamed.
    if (!named) parameter->FormatValue(v, true, text, IParameter::kTextCapacity + 1);
  } else if (id == ProgramParamId()) {
    // The name belongs to a slot that can change, so it is copied while the lock is held.
    LockHold hold(Lock());
    CopyToString16(string, 128, PresetName(ProgramIndexOf(v)));
    return kResultOk;
  } else if (id == MeterParamId()) {
    std::snprintf(text, sizeof text, "%.2f", v);
  } else {
    return kInvalidArgument;
  }
  CopyToString16(string, 128, text);
  return kResultOk;
}

tresult IEffectVST3::getParamValueByString(ParamID id, char16* string, ParamValue& valueNormalized) noexcept {
  ParamValue* result = HostPointer(valueNormalized);
  char text[kTextSize];
  if (!result || !NarrowString16(string, 128, text, sizeof text)) return kInvalidArgument;
  if (id < static_cast<ParamID>(ParamCount())) {
    const IParameter* parameter = Param(static_cast<int>(id));
    // An integer parameter's step names are its display texts and are
    // read back as those steps; anything else, numbers included, is read
    // as the VST2 build reads a host's text.
    if (parameter->Kind() == KindInteger && product_.stepName) {
      // Both ends of the range are tried, and the text must match a name exactly, case included.
      for (int step = 0; step <= static_cast<int>(parameter->Max() - parameter->Min()); ++step) {
        char name[kTextSize];
        if (product_.stepName(static_cast<int>(id), step, name, sizeof name) && std::strcmp(name, text) == 0) {
          *result = parameter->ToNormalized(parameter->Limited(parameter->Min() + step));
          return kResultOk;
        }
      }
    }
    *result = parameter->ToNormalized(parameter->Limited(IParameter::ValueFromText(text)));
    return kResultOk;
  }
  if (id == ProgramParamId()) {
    LockHold hold(Lock());
    // If programs share a name, the first one wins. A name that matches none leaves the host's
    // value untouched.
    for (int i = 0; i < PresetCount(); ++i) {
      if (std::strcmp(PresetName(i), text) == 0) {
        *result = ProgramNormalized(i);
        return kResultOk;
      }
    }
    return kResultFalse;
  }
  return kInvalidArgument;
}

ParamValue IEffectVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept {
  const double v = IParameter::ClampNormalized(valueNormalized);
  if (id < static_cast<ParamID>(ParamCount())) {
    return Param(static_cast<int>(id))->RealFromNormalized(v);
  }
  // The plain value of the program is its index; the meter's plain and normalized values are the
  // same.
  if (id == ProgramParamId()) return ProgramIndexOf(v);
  return v;
}

ParamValue IEffectVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept {
  if (id < static_cast<ParamID>(ParamCount())) {
    const IParameter* parameter = Param(static_cast<int>(id));
    return parameter->ToNormalized(parameter->Limited(plainValue));
  }
  if (id == ProgramParamId()) {
    const int last = PresetCount() - 1;
    // The negated comparison catches NaN as well.
    if (!(plainValue > 0.0) || last <= 0) return 0.0;
    // The upper bound is tested before rounding, so a huge value does not reach the conversion to
    // int. With ten programs, 3.4 rounds to 3 and gives 3/9.
    return plainValue >= last ? 1.0 : ProgramNormalized(static_cast<int>(std::lround(plainValue)));
  }
  return IParameter::ClampNormalized(plainValue);
}

// Answers from the controller's copy, which may be ahead of the sound until process has applied
// the queued change.
ParamValue IEffectVST3::getParamNormalized(ParamID id) noexcept {
  LockHold hold(Lock());
  return ControllerValue(id);
}

tresult IEffectVST3::setParamNormalized(ParamID id, ParamValue value) noexcept {
  // Only NaN differs from itself.
  if (value != value) return kInvalidArgument;
  if (id > static_cast<ParamID>(ParamCount()) && id != MeterParamId()) return kInvalidArgument;
  const double v = IParameter::ClampNormalized(value);
  LockHold hold(Lock());
  if (!controllerValues_) return kResultFalse;
  // For the program id this store is all that happens here: no recall takes place.
  // setProcessorState and setComponentState read it later to choose the slot.
  controllerValues_[id] = v;
  // The panel shows what the host shows; the sound waits for the queue.
  if (id < static_cast<ParamID>(ParamCount())) {
    if (Editor()) Editor()->PushParameterToControls(static_cast<int>(id), v, true);
    ShowControllerValue(static_cast<int>(id), v);
  }
  return kResultOk;
}

tresult IEffectVST3::setComponentHandler(IComponentHandler* handler) noexcept {
  // The new reference is taken before the old one is dropped, so setting the same handler again
  // cannot bring its count to zero in between.
  if (handler) handler->addRef();
  IComponentHandler* previous = nullptr;
  {
    LockHold hold(Lock());
    previous = handler_;
    handler_ = handler;
  }
  // Outside the lock for the same reason as in terminate.
  if (previous) previous->release();
  return kResultOk;
}

IPlugView* IEffectVST3::createView(FIDString name) noexcept {
  if (!name || std::strcmp(name, kEditorViewType) != 0) return nullptr;
  IEditorLink* editor = Editor();
  // One view at a time: a second request gets null until ViewClosed has cleared view_.
  if (!editor || !editor->HasWindow() || view_) return nullptr;
  // The reference made here passes to the host. view_ is a plain pointer that holds none, so it is
  // valid only until the view reports its closing.
  view_ = new (std::nothrow) Vst3PlugView(*this, *editor);
  return view_;
}

// Updates the copy and passes on the real value, with the lock held by the caller. It does not
// tell the host, so a value coming from the host is not echoed back.
void IEffectVST3::ShowControllerValue(int index, double normalized) noexcept {
  const IParameter* parameter = Param(index);
  if (!parameter) return;
  if (controllerValues_) controllerValues_[index] = normalized;
  ControllerValueShown(index, parameter->RealFromNormalized(normalized));
}

// Takes a move on the panel: the copy changes at once and the host is told through performEdit.
// The sound's parameter is not set here; the host returns the edit through the queue that process
// reads.
void IEffectVST3::SetParamFromEditor(int index, double normalized) noexcept {
  LockHold hold(Lock());
  if (!Param(index)) return;
  const double v = IParameter::ClampNormalized(normalized);
  ShowControllerValue(index, v);
  AnnounceParamValue(index, v);
}

bool IEffectVST3::RequestEditorSize(int width, int height) noexcept {
  Vst3PlugView* view = view_;
  return view && view->RequestResize(width, height);
}

void IEffectVST3::ViewClosed(Vst3PlugView* view) noexcept {
  // The comparison keeps a view that is no longer the current one from clearing its successor.
  if (view_ == view) view_ = nullptr;
}

// ---------------------------------------------------------------------------
// IEditController2: nothing to offer; the panel's knobs keep their own
// drag rule.

tresult IEffectVST3::setKnobMode(int32) noexcept { return kResultFalse; }
tresult IEffectVST3::openHelp(TBool) noexcept { return kResultFalse; }
tresult IEffectVST3::openAboutBox(TBool) noexcept { return kResultFalse; }

// ---------------------------------------------------------------------------
// IUnitInfo.

int32 IEffectVST3::getUnitCount() noexcept { return 1; }

tresult IEffectVST3::getUnitInfo(int32 unitIndex, UnitInfo& info) noexcept {
  UnitInfo* result = HostPointer(info);
  if (!result || unitIndex != 0) return kInvalidArgument;
  std::memset(result, 0, sizeof(UnitInfo));
  result->id = kRootUnitId;
  result->parentUnitId = kNoParentUnitId;
  CopyToString16(result->name, 128, EffectName());
  // Ties the single unit to the single program list; getProgramListInfo must answer the same id
  // for hosts to find the names.
  result->programListId = kProgramListId;
  return kResultOk;
}

int32 IEffectVST3::getProgramListCount() noexcept { return 1; }

tresult IEffectVST3::getProgramListInfo(int32 listIndex, ProgramListInfo& info) noexcept {
  ProgramListInfo* result = HostPointer(info);
  if (!result || listIndex != 0) return kInvalidArgument;
  std::memset(result, 0, sizeof(ProgramListInfo));
  result->id = kProgramListId;
  CopyToString16(result->name, 128, product_.programListName);
  result->programCount = PresetCount();
  return kResultOk;
}

// Indexes run in the order ProgramIndexOf uses, so name and program value agree. The count does
// not change with the slots and is checked before the lock; the name is copied under it.
tresult IEffectVST3::getProgramName(ProgramListID listId, int32 programIndex, String128 name) noexcept {
  if (!name || listId != kProgramListId || programIndex < 0 || programIndex >= PresetCount()) {
    return kInvalidArgument;
  }
  LockHold hold(Lock());
  CopyToString16(name, 128, PresetName(programIndex));
  return kResultTrue;
}

tresult IEffectVST3::getProgramInfo(ProgramListID, int32, FIDString, String128) noexcept { return kResultFalse; }
tresult IEffectVST3::hasProgramPitchNames(ProgramListID, int32) noexcept { return kResultFalse; }
tresult IEffectVST3::getProgramPitchName(ProgramListID, int32, int16, String128) noexcept { return kResultFalse; }
UnitID IEffectVST3::getSelectedUnit() noexcept { return kRootUnitId; }
// The root is the only unit, so selecting it changes nothing and other ids are refused.
tresult IEffectVST3::selectUnit(UnitID unitId) noexcept { return unitId == kRootUnitId ? kResultOk : kInvalidArgument; }
// Every bus belongs to the root unit, so the bus arguments are not looked at.
tresult IEffectVST3::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) noexcept {
  UnitID* result = HostPointer(unitId);
  if (!result) return kInvalidArgument;
  *result = kRootUnitId;
  return kResultOk;
}
tresult IEffectVST3::setUnitProgramData(int32, int32, IBStream*) noexcept { return kNotImplemented; }

}  // namespace lumeta
