/*
 * Holds a plug-in's parameters, presets, channels and attached editor, and carries host calls
 * through them. For audio, RenderPieces cuts the host's blocks to the block size, binds each piece
 * to the channels' data slots and lets ProcessSamples work through the two pointer arrays; floats
 * pass through scratch buffers, doubles are bound in place. Routes cache what binding needs, so a
 * change of connections or scratch buffers has to end in RebuildRoutes. Presets store what
 * WriteState produces and come back through ReadState.
 */
#include "framework/IEffectBase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>

#include "framework/Trace.h"
#include "sys/ThreadRules.h"

namespace lumeta {

IEffectBase::IEffectBase(int parameterCount, const char* channelSpec, int presetCount,
                         const EffectIdentity& identity) noexcept
    : identity_(identity) {
  LUMETA_TRACE("IEffectBase::IEffectBase", __LINE__, "%s:%s", identity.effectName, "");
  // Both loops stop at the first failed allocation, so the lists may end up shorter than asked
  // for; later code counts the lists and does not rely on these arguments.
  for (int i = 0; i < parameterCount; ++i) {
    IParameter* parameter = new (std::nothrow) IParameter();
    if (!parameter || !parameters_.Add(parameter)) {
      delete parameter;
      break;
    }
  }
  for (int i = 0; i < presetCount; ++i) {
    IPresetSlot* slot = new (std::nothrow) IPresetSlot();
    if (!slot || !presets_.Add(slot)) {
      delete slot;
      break;
    }
  }
  effectName_.Set(identity.effectName);
  productName_.Set(identity.productName);
  makerName_.Set(identity.makerName);
  // The identity is pointed at the base's own copies, so the caller's strings need not outlive the
  // constructor.
  identity_.effectName = effectName_.Get();
  identity_.productName = productName_.Get();
  identity_.makerName = makerName_.Get();
  ParseChannelSpec(channelSpec);
}

IEffectBase::~IEffectBase() {
  // The base owns the attached editor and deletes it first, while the parameters still exist.
  delete editor_;
  editor_ = nullptr;
  parameters_.DeleteAll();
  presets_.DeleteAll();
  inputs_.DeleteAll();
  outputs_.DeleteAll();
  pairs_.DeleteAll();
  std::free(inputPointers_);
  std::free(outputPointers_);
  delete[] inputRoutes_;
  delete[] outputRoutes_;
}

// Reads pairs separated by spaces: "1-1 2-2" gives the pairs 1-1 and 2-2, and two channels each
// way, since channels are created for the largest count of any pair. A null spec leaves the single
// pair 0-0 and no channels.
void IEffectBase::ParseChannelSpec(const char* spec) noexcept {
  int maxInputs = 0;
  int maxOutputs = 0;
  const char* cursor = spec ? spec : "";
  for (;;) {
    int inputs = 0;
    int outputs = 0;
    std::sscanf(cursor, "%d-%d", &inputs, &outputs);
    ChannelPair* pair = new (std::nothrow) ChannelPair{inputs, outputs};
    if (!pair || !pairs_.Add(pair)) {
      delete pair;
      break;
    }
    if (inputs > maxInputs) maxInputs = inputs;
    if (outputs > maxOutputs) maxOutputs = outputs;
    const char* space = std::strchr(cursor, ' ');
    if (!space) break;
    cursor = space + 1;
  }
  CreateChannels(inputs_, inputPointers_, inputRoutes_, maxInputs);
  CreateChannels(outputs_, outputPointers_, outputRoutes_, maxOutputs);
  RebuildRoutes();
}

// Every channel's data slot points into pointers, so the array is sized
// once here and never moves afterwards.
void IEffectBase::CreateChannels(PointerList<ChannelConnection>& channels, double**& pointers, ChannelRoute*& routes,
                                 int count) noexcept {
  // With no channels in this direction the pointer array and the routes stay null, which
  // RebuildRoutes checks for.
  if (count <= 0) return;
  pointers = static_cast<double**>(std::calloc(static_cast<std::size_t>(count), sizeof(double*)));
  if (!pointers) return;
  routes = new (std::nothrow) ChannelRoute[static_cast<std::size_t>(count)];
  if (!routes) return;
  for (int i = 0; i < count; ++i) {
    ChannelConnection* channel = new (std::nothrow) ChannelConnection();
    if (!channel || !channels.Add(channel)) {
      delete channel;
      return;
    }
    channel->dataSlot = &pointers[i];
  }
}

void IEffectBase::ResetState() noexcept { LockHold hold(lock_); }

// SetParamFromHost and SetParamFromEditor call this while holding lock_, so the lock has to let
// the same thread take it again.
void IEffectBase::ParamChanged(int) noexcept { LockHold hold(lock_); }

void IEffectBase::ActivationChanged(bool) noexcept { LockHold hold(lock_); }

namespace {
// Output i copies input i where both exist; every other output is silent.
template <typename Sample>
void PassThrough(Sample** inputs, Sample** outputs, int inputCount, int outputCount, int frames) {
  if (frames < 1 || !outputs) return;
  std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(Sample);
  for (int i = 0; i < outputCount; ++i) {
    if (!outputs[i]) continue;
    if (inputs && i < inputCount && inputs[i]) {
      // Hosts may process in place, so identical blocks need no copy, and memmove allows for
      // blocks that partly overlap.
      if (inputs[i] != outputs[i]) std::memmove(outputs[i], inputs[i], bytes);
    } else {
      std::memset(outputs[i], 0, bytes);
    }
  }
}
}  // namespace

void IEffectBase::ProcessSamples(double** inputs, double** outputs, int frames) noexcept {
  PassThrough(inputs, outputs, InputCount(), OutputCount(), frames);
}

void IEffectBase::ProcessSamplesSingle(float** inputs, float** outputs, int frames) noexcept {
  PassThrough(inputs, outputs, InputCount(), OutputCount(), frames);
}

void IEffectBase::MidiMessageReceived(const MidiMessage& message) noexcept { SendMidiToHost(message); }

void IEffectBase::SysExReceived(const SysExMessage&) noexcept {}

bool IEffectBase::NameMidiNote(int, char* text, std::size_t textSize) noexcept {
  if (text && textSize > 0) text[0] = '\0';
  return false;
}

bool IEffectBase::WriteState(StateChunk& chunk) noexcept { return SerializeParams(chunk); }

int IEffectBase::ReadState(const StateChunk& chunk, int position) noexcept {
  return UnserializeParams(chunk, position);
}

// values[0] belongs to parameter startIndex, not to parameter 0. The comparison is exact, without
// tolerance, and a startIndex at or past the parameter count answers true because nothing is left
// to differ.
bool IEffectBase::StateEquals(const double* values, int startIndex) noexcept {
  if (!values || startIndex < 0) return false;
  for (int i = startIndex; i < ParamCount(); ++i) {
    if (Param(i)->Value() != values[i - startIndex]) return false;
  }
  return true;
}

void IEffectBase::ShowHostParamMenu(int, int, int) noexcept {}

void IEffectBase::SetParamFromHost(int index, double value, bool isNormalized) noexcept {
  LockHold hold(lock_);
  IParameter* parameter = Param(index);
  if (!parameter) return;
  if (isNormalized) {
    // Hosts are meant to send 0..1; anything else (a slightly negative
    // value maps Feedback past -1 and makes the loop unstable) is limited
    // first, so the stored value, the display, the host's readback and the
    // engine agree.
    value = IParameter::ClampNormalized(value);
    if (editor_) editor_->PushParameterToControls(index, value, true);
    parameter->SetFromNormalized(value);
  } else {
    if (editor_) editor_->PushParameterToControls(index, value, false);
    parameter->SetClamped(value);
  }
  // Called after the value is stored, so that an override reading the parameter sees the new
  // value.
  ParamChanged(index);
}

// The editor's own edit: its control holds the value already, and the
// host hears of it instead.
void IEffectBase::SetParamFromEditor(int index, double normalized) noexcept {
  LockHold hold(lock_);
  IParameter* parameter = Param(index);
  if (!parameter) return;
  normalized = IParameter::ClampNormalized(normalized);
  parameter->SetFromNormalized(normalized);
  // The host is told the limited value, the same one that was just stored.
  AnnounceParamValue(index, normalized);
  ParamChanged(index);
}

// Takes ownership of editor. It receives the current values and prepares its surfaces before
// editor_ points to it; a different editor attached earlier is deleted, while attaching the same
// one again only refreshes it.
void IEffectBase::AttachEditor(IEditorLink* editor) noexcept {
  if (!editor) return;
  LockHold hold(lock_);
  for (int i = 0; i < ParamCount(); ++i) {
    editor->PushParameterToControls(i, Param(i)->NormalizedValue(), true);
  }
  editor->PrepareSurfaces();
  if (editor_ && editor_ != editor) delete editor_;
  editor_ = editor;
}

void IEffectBase::SyncEditorToParams() noexcept {
  if (!editor_) return;
  for (int i = 0; i < ParamCount(); ++i) {
    // Values go out in the parameter's own units, hence false; the editor normalizes them.
    editor_->PushParameterToControls(i, Param(i)->Value(), false);
  }
}

// Staging does all the allocating and adopting only swaps, so a caller can stage ahead and keep
// the adopting step short.
void IEffectBase::SetBlockFrames(int frames) noexcept {
  if (frames == blockFrames_) return;
  StagedScratch staged;
  if (StageBlockFrames(frames, staged)) AdoptBlockFrames(staged);
}

// Prepares one zeroed buffer per channel without touching the channels themselves. 512 frames need
// 4096 bytes each. A staged object that already holds buffers is refused, because overwriting its
// pointer would lose them.
bool IEffectBase::StageBlockFrames(int frames, StagedScratch& staged) const noexcept {
  if (frames < 0 || staged.buffers_) return false;
  // The channel lists are fixed once the base is built, so their sizes
  // may be read without the lock.
  const int count = inputs_.Count() + outputs_.Count();
  // At least one buffer is allocated even without channels, so that a null pointer can only mean
  // that nothing is staged.
  staged.buffers_ = new (std::nothrow) GrowBuffer[static_cast<std::size_t>(count > 0 ? count : 1)];
  if (!staged.buffers_) return false;
  const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(double);
  for (int i = 0; i < count; ++i) {
    GrowBuffer& buffer = staged.buffers_[i];
    if (!buffer.Resize(bytes)) {
      // The old block size stays, consistent with every buffer.
      delete[] staged.buffers_;
      staged.buffers_ = nullptr;
      return false;
    }
    if (bytes) std::memset(buffer.Data(), 0, bytes);
  }
  staged.count_ = count;
  staged.frames_ = frames;
  return true;
}

// Exchanges the staged buffers with the channels' scratch, inputs first and then outputs. The old
// buffers end up in staged, so nothing is allocated or freed here. A staging that does not match
// the channel count, or brings no new block size, is ignored.
void IEffectBase::AdoptBlockFrames(StagedScratch& staged) noexcept {
  if (staged.frames_ < 0 || staged.frames_ == blockFrames_) return;
  if (staged.count_ != inputs_.Count() + outputs_.Count()) return;
  int next = 0;
  const PointerList<ChannelConnection>* lists[] = {&inputs_, &outputs_};
  for (const PointerList<ChannelConnection>* list : lists) {
    for (int i = 0; i < list->Count(); ++i) {
      ChannelConnection* channel = list->Get(i);
      channel->scratch.Swap(staged.buffers_[next++]);
      // An unconnected slot still points into the buffer just given away, so it must follow the
      // swap. Connected slots are set anew whenever blocks are bound.
      if (!channel->connected && channel->dataSlot) *channel->dataSlot = channel->ScratchSamples();
    }
  }
  blockFrames_ = staged.frames_;
  // The routes hold the old scratch addresses and lengths until they are rebuilt.
  RebuildRoutes();
}

// Packs the connected channels of each direction to the front of its route array, so that the
// audio loops skip the others without testing them. With channels 0 and 2 of three connected,
// routes 0 and 1 carry index 0 and 2, and the count is 2.
void IEffectBase::RebuildRoutes() noexcept {
  struct Direction {
    const PointerList<ChannelConnection>& list;
    ChannelRoute* routes;
    int& connected;
  };
  Direction directions[] = {{inputs_, inputRoutes_, connectedInputs_}, {outputs_, outputRoutes_, connectedOutputs_}};
  for (Direction& d : directions) {
    d.connected = 0;
    if (!d.routes) continue;
    for (int i = 0; i < d.list.Count(); ++i) {
      ChannelConnection* channel = d.list.Get(i);
      if (!channel->connected) continue;
      ChannelRoute& route = d.routes[d.connected++];
      route.channel = channel;
      route.scratch = channel->ScratchSamples();
      route.slot = channel->dataSlot;
      route.frames = channel->ScratchFrames();
      route.index = i;
    }
  }
}

// -1 matches any count, but both sides must fit the same pair. With the pairs 1-1 and 2-2, the
// query (2, -1) is legal and (1, 2) is not.
bool IEffectBase::LegalIO(int inputs, int outputs) const noexcept {
  bool legal = false;
  for (int i = 0; i < pairs_.Count() && !legal; ++i) {
    const ChannelPair* pair = pairs_.Get(i);
    legal = (pair->inputs == inputs || inputs == -1) && (pair->outputs == outputs || outputs == -1);
  }
  LUMETA_TRACE("IEffectBase::LegalIO", __LINE__, "%d:%d:%s", inputs, outputs, legal ? "legal" : "illegal");
  return legal;
}

namespace {
void SetConnected(const PointerList<ChannelConnection>& list, int first, int count, bool connected) {
  if (first < 0 || count <= 0) return;
  // The sum is formed in long long, so a large count cannot overflow; channels past the end of the
  // list are ignored.
  for (long long i = first; i < static_cast<long long>(first) + count && i < list.Count(); ++i) {
    ChannelConnection* channel = list.Get(static_cast<int>(i));
    // While connected, the scratch buffer held the last converted block;
    // a disconnected channel must read silence, not replay that block.
    if (!connected && channel->connected && channel->ScratchFrames() > 0) {
      std::memset(channel->ScratchSamples(), 0, static_cast<std::size_t>(channel->ScratchFrames()) * sizeof(double));
    }
    channel->connected = connected;
    // A disconnected channel reads and writes its own scratch from here on, so processing code
    // finds a buffer there once a block size is set.
    if (!connected && channel->dataSlot) *channel->dataSlot = channel->ScratchSamples();
  }
}
}  // namespace

void IEffectBase::SetInputsConnected(int first, int count, bool connected) noexcept {
  SetConnected(inputs_, first, count, connected);
  RebuildRoutes();
}

void IEffectBase::SetOutputsConnected(int first, int count, bool connected) noexcept {
  SetConnected(outputs_, first, count, connected);
  RebuildRoutes();
}

void IEffectBase::NotifyAllParamsChanged() noexcept {
  for (int i = 0; i < ParamCount(); ++i) ParamChanged(i);
}

// input(route, j) and output(route, j) give the host block of the j-th connected channel.
template <typename PickInput, typename PickOutput>
void IEffectBase::BindSingle(PickInput input, PickOutput output, int frames) noexcept {
  LUMETA_CHECK_LOCK_HELD(lock_, "IEffectBase::PrepareSingleChannels");
  for (int j = 0; j < connectedInputs_; ++j) {
    const ChannelRoute& route = inputRoutes_[j];
    const float* block = input(route, j);
    double* scratch = route.scratch;
    // Limits the copy to what the scratch buffer holds, should frames exceed the block size.
    const int n = frames < route.frames ? frames : route.frames;
    if (block) {
      for (int k = 0; k < n; ++k) scratch[k] = static_cast<double>(block[k]);
    } else {
      // A connected input without a host block is heard as silence, not as the previous piece.
      for (int k = 0; k < n; ++k) scratch[k] = 0.0;
    }
    *route.slot = scratch;
  }
  for (int j = 0; j < connectedOutputs_; ++j) {
    const ChannelRoute& route = outputRoutes_[j];
    *route.slot = route.scratch;
    // Stored even when null, so that RenderSingle skips this output and does not write to an
    // earlier call's block.
    route.channel->hostSingleOutput = output(route, j);
  }
}

namespace {
// Finds a route's host block by its channel index, not by its place among the routes: with
// channels 0 and 2 connected, the second route uses host[2]. The offset moves on to the current
// piece.
template <typename Sample>
struct ChannelBlock {
  Sample** host;
  int offset;
  template <typename Route>
  Sample* operator()(const Route& route, int) const noexcept {
    if (!host) return nullptr;
    Sample* block = host[route.index];
    // The offset is added only to a real block; added to null it would give a pointer that passes
    // later null checks.
    return block ? block + offset : nullptr;
  }
};
}  // namespace

void IEffectBase::PrepareSingleChannels(float** hostInputs, float** hostOutputs, int offset, int frames) noexcept {
  BindSingle(ChannelBlock<float>{hostInputs, offset}, ChannelBlock<float>{hostOutputs, offset}, frames);
}

// Runs the processing on the channels bound by PrepareSingleChannels, then converts each connected
// output back to float. With accumulate the result is added to what the host's block already
// holds; otherwise it replaces it.
void IEffectBase::RenderSingle(int frames, bool accumulate) noexcept {
  ProcessSamples(inputPointers_, outputPointers_, frames);
  for (int j = 0; j < connectedOutputs_; ++j) {
    const ChannelRoute& route = outputRoutes_[j];
    float* host = route.channel->hostSingleOutput;
    if (!host) continue;
    const double* result = route.scratch;
    const int n = frames < route.frames ? frames : route.frames;
    if (accumulate) {
      for (int k = 0; k < n; ++k) host[k] = static_cast<float>(result[k]) + host[k];
    } else {
      for (int k = 0; k < n; ++k) host[k] = static_cast<float>(result[k]);
    }
  }
}

template <typename PickInput, typename PickOutput>
void IEffectBase::BindDouble(PickInput input, PickOutput output) noexcept {
  LUMETA_CHECK_LOCK_HELD(lock_, "IEffectBase::PrepareDoubleChannels");
  for (int j = 0; j < connectedInputs_; ++j) {
    const ChannelRoute& route = inputRoutes_[j];
    double* block = input(route, j);
    if (!block) {
      // A host that hands no block for a connected input is read as silence.
      block = route.scratch;
      if (block) std::memset(block, 0, static_cast<std::size_t>(route.frames) * sizeof(double));
    }
    *route.slot = block;
  }
  for (int j = 0; j < connectedOutputs_; ++j) {
    const ChannelRoute& route = outputRoutes_[j];
    // An output for which the host gives no block is rendered into scratch, where the result is
    // simply dropped.
    double* block = output(route, j);
    *route.slot = block ? block : route.scratch;
  }
}

void IEffectBase::PrepareDoubleChannels(double** hostInputs, double** hostOutputs, int offset) noexcept {
  BindDouble(ChannelBlock<double>{hostInputs, offset}, ChannelBlock<double>{hostOutputs, offset});
}

template <typename Sample>
void IEffectBase::RenderPieces(Sample** hostInputs, Sample** hostOutputs, int frames, bool accumulate) noexcept {
  if (frames < 0) frames = 0;
  const int piece = BlockFrames();
  // Without a block size nothing can be rendered, so connected outputs are silenced. An
  // accumulating call leaves them alone, as adding silence changes nothing.
  if (piece < 1) {
    for (int i = 0; !accumulate && hostOutputs && i < OutputCount(); ++i) {
      if (Output(i)->connected && hostOutputs[i]) {
        std::memset(hostOutputs[i], 0, static_cast<std::size_t>(frames) * sizeof(Sample));
      }
    }
    return;
  }
  int done = 0;
  // The body runs once even for 0 frames, so such a call still reaches ProcessSamples.
  do {
    const int n = frames - done < piece ? frames - done : piece;
    if constexpr (std::is_same_v<Sample, float>) {
      PrepareSingleChannels(hostInputs, hostOutputs, done, n);
      RenderSingle(n, accumulate);
    } else {
      PrepareDoubleChannels(hostInputs, hostOutputs, done);
      // A direction without channels is passed as null instead of an empty array.
      ProcessSamples(InputCount() ? inputPointers_ : nullptr, OutputCount() ? outputPointers_ : nullptr, n);
    }
    done += n;
  } while (done < frames);
}

void IEffectBase::RenderInPieces(float** hostInputs, float** hostOutputs, int frames, bool accumulate) noexcept {
  RenderPieces(hostInputs, hostOutputs, frames, accumulate);
}

// Doubles are written straight into the host's blocks, so the accumulate flag is not used here.
void IEffectBase::RenderInPieces(double** hostInputs, double** hostOutputs, int frames, bool) noexcept {
  RenderPieces(hostInputs, hostOutputs, frames, false);
}

void IEffectBase::RenderHostBlocks(double** hostInputs, double** hostOutputs, int frames) noexcept {
  if (frames < 0) frames = 0;
  // Connected channels work in the host's own blocks, whatever their length.
  if (BindHostDoubleBlocks(hostInputs, hostOutputs)) {
    ProcessSamples(InputCount() ? inputPointers_ : nullptr, OutputCount() ? outputPointers_ : nullptr, frames);
    return;
  }
  // When the host's blocks are not bound, the call falls back to pieces that fit the scratch
  // buffers.
  RenderInPieces(hostInputs, hostOutputs, frames, false);
}

// Fills the first uninitialised slot, so successive calls fill the slots in order; with none left,
// nothing happens. The doubles are laid out as SerializeParams writes them, and parameters beyond
// count get 0.0: with 3 parameters and count 2, the third is 0.0.
void IEffectBase::AddFactoryPresetValues(const char* name, const double* values, int count) noexcept {
  for (int i = 0; i < PresetCount(); ++i) {
    IPresetSlot* slot = presets_.Get(i);
    if (slot->initialised) continue;
    slot->initialised = true;
    slot->name.Set(name);
    for (int p = 0; p < ParamCount(); ++p) slot->state.PutDouble(p < count ? values[p] : 0.0);
    return;
  }
}

// Gives up to count free slots the same name and a snapshot of the current state. It ends early
// once every slot is in use.
void IEffectBase::FillEmptyPresets(const char* name, int count) noexcept {
  for (int n = 0; n < count; ++n) {
    IPresetSlot* free = nullptr;
    for (int i = 0; i < PresetCount() && !free; ++i) {
      if (!presets_.Get(i)->initialised) free = presets_.Get(i);
    }
    if (!free) return;
    free->initialised = true;
    free->name.Set(name);
    free->state.Clear();
    WriteState(free->state);
  }
}

// Loads an initialised slot into the parameters. An unused slot works the other way round: it
// becomes a user preset that captures the current state.
bool IEffectBase::RecallPreset(int index) noexcept {
  IPresetSlot* slot = presets_.Get(index);
  if (!slot) return false;
  bool ok;
  if (slot->initialised) {
    // A position of 0 means nothing was read and counts as failure, just like a negative one.
    ok = ReadState(slot->state, 0) > 0;
  } else {
    slot->initialised = true;
    int users = 0;
    for (int i = 0; i < PresetCount(); ++i) {
      if (std::strstr(presets_.Get(i)->name.Get(), "user preset")) ++users;
    }
    char name[IPresetSlot::kNameCapacity + 1];
    // The number is one more than the presets already named this way: with two of them, the new
    // one is "user preset 3".
    std::snprintf(name, sizeof name, "%s %d", "user preset", users + 1);
    slot->name.Set(name);
    slot->state.Clear();
    ok = WriteState(slot->state);
  }
  // The current preset changes, and the editor is refreshed, only after the state was read or
  // written successfully.
  if (ok) {
    currentPreset_ = index;
    PresetsChanged();
    SyncEditorToParams();
  }
  return ok;
}

const char* IEffectBase::PresetName(int index) const noexcept {
  const IPresetSlot* slot = presets_.Get(index);
  return slot ? slot->name.Get() : "";
}

bool IEffectBase::PresetInitialised(int index) const noexcept {
  const IPresetSlot* slot = presets_.Get(index);
  return slot && slot->initialised;
}

void IEffectBase::ModifyCurrentPreset(const char* name) noexcept {
  IPresetSlot* slot = presets_.Get(currentPreset_);
  if (!slot) return;
  // Cleared first because writing appends to the chunk.
  slot->state.Clear();
  WriteState(slot->state);
  LUMETA_TRACE("IEffectBase::ModifyCurrentPreset", __LINE__, "%d %s", currentPreset_, name);
  // A null or empty name keeps the existing one.
  if (name && name[0] != '\0') slot->name.Set(name);
}

// Appends every value as a double in index order, with neither count nor names, so the order of
// the parameters is the stored format. The lock is held throughout to keep the values consistent
// with each other.
bool IEffectBase::SerializeParams(StateChunk& chunk) noexcept {
  LockHold hold(lock_);
  bool ok = true;
  for (int i = 0; i < ParamCount() && ok; ++i) {
    ok = chunk.PutDouble(Param(i)->Value()) && chunk.Size() > 0;
    LUMETA_TRACE("IEffectBase::SerializeParams", __LINE__, "%d %s %f", i, Param(i)->Name(), Param(i)->Value());
  }
  return ok;
}

int IEffectBase::UnserializeParams(const StateChunk& chunk, int position) noexcept {
  LockHold hold(lock_);
  for (int i = 0; i < ParamCount() && position >= 0; ++i) {
    double v = 0.0;
    position = chunk.GetDouble(v, position);
    Param(i)->SetClamped(v);
    LUMETA_TRACE("IEffectBase::UnserializeParams", __LINE__, "%d %s %f", i, Param(i)->Name(), Param(i)->Value());
  }
  // Announced only after the whole loop, so ParamChanged does not see a mixture of old and new
  // values. This also runs after a failed read, since some parameters may have changed by then.
  NotifyAllParamsChanged();
  return position;
}

// Each slot is written as its name, a flag byte and, if initialised, its state. An unused slot
// therefore takes only the name and the flag.
bool IEffectBase::SerializePresets(StateChunk& chunk) noexcept {
  bool ok = true;
  for (int i = 0; i < PresetCount() && ok; ++i) {
    IPresetSlot* slot = presets_.Get(i);
    ok = chunk.PutText(slot->name.Get());
    LUMETA_TRACE("IEffectBase::SerializePresets", __LINE__, "%d %s", i, slot->name.Get());
    ok = chunk.PutByte(slot->initialised ? 1 : 0) && ok;
    if (slot->initialised) ok = chunk.PutBytes(slot->state) && chunk.Size() > 0 && ok;
  }
  return ok;
}

// Reads slots in the order SerializePresets wrote them. No length precedes a state, so ReadState
// has to parse it into the live parameters to find its end.
int IEffectBase::UnserializePresets(const StateChunk& chunk, int position) noexcept {
  for (int i = 0; i < PresetCount() && position >= 0; ++i) {
    IPresetSlot* slot = presets_.Get(i);
    char name[IPresetSlot::kNameCapacity + 1] = "";
    position = chunk.GetText(name, static_cast<int>(sizeof name), position);
    slot->name.Set(name);
    LUMETA_TRACE("IEffectBase::UnserializePresets", __LINE__, "%d %s", i, name);
    std::uint8_t flag = 0;
    int next = chunk.GetByte(flag, position);
    if (next < 0) {
      position = -1;
    } else {
      slot->initialised = flag != 0;
      position = next;
    }
    if (slot->initialised) {
      position = ReadState(chunk, position);
      if (position > 0) {
        slot->state.Clear();
        // The slot's copy is written back from the parameters just loaded.
        WriteState(slot->state);
      }
    }
  }
  // The loop used the live parameters as its workspace, so the current preset is recalled to
  // replace whatever the last slot left in them.
  RecallPreset(currentPreset_);
  return position;
}

}  // namespace lumeta
