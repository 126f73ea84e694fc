/*
 * Connects an LV2 host to one plug-in object. Free functions in the descriptor turn the host's
 * handle back into an instance and forward each call. Creation allocates the port tables, reads
 * the host's features and brings the effect to its starting state; each run then takes over
 * changed control ports, renders the audio and writes the meter. The effect's lock guards
 * activation, option changes and rendering, so these cannot overlap.
 */
#include "lv2/ILv2Plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/IEffectBase.h"
#include "lv2/Lv2Extension.h"
#include "lv2/PortValue.h"

namespace lumeta {

namespace {

// A count of 0 still asks for one element, since calloc may return null for an empty request and
// Allocate reads null as failure.
template <typename T>
T* AllocateZeroed(int count) noexcept {
  return static_cast<T*>(std::calloc(static_cast<std::size_t>(count > 0 ? count : 1), sizeof(T)));
}

ILv2Plugin* Self(LV2_Handle handle) noexcept { return static_cast<ILv2Plugin*>(handle); }

LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const* features) noexcept {
  if (!descriptor) return nullptr;
  // Valid only because the host passes back the descriptor it was given, which is the first member
  // of a Descriptor and so shares its address.
  const auto* full = reinterpret_cast<const ILv2Plugin::Descriptor*>(descriptor);
  return ILv2Plugin::Create(*full->product, rate, features);
}

void ConnectPort(LV2_Handle handle, std::uint32_t port, void* data) noexcept {
  if (handle) Self(handle)->ConnectPort(port, data);
}

void Activate(LV2_Handle handle) noexcept {
  if (handle) Self(handle)->Activate();
}

void Run(LV2_Handle handle, std::uint32_t frames) noexcept {
  if (handle) Self(handle)->Run(frames);
}

void Deactivate(LV2_Handle handle) noexcept {
  if (handle) Self(handle)->Deactivate();
}

void Cleanup(LV2_Handle handle) noexcept { delete Self(handle); }

std::uint32_t GetOptions(LV2_Handle handle, LV2_Options_Option* options) noexcept {
  return handle ? Self(handle)->GetOptions(options) : static_cast<std::uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
}

std::uint32_t SetOptions(LV2_Handle handle, const LV2_Options_Option* options) noexcept {
  return handle ? Self(handle)->SetOptions(options) : static_cast<std::uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
}

const void* ExtensionData(const char* uri) noexcept {
  // Static, because the host keeps using the returned pointer after this call has ended.
  static const LV2_Options_Interface options = {&GetOptions, &SetOptions};
  return ExtensionIfAsked(uri, LV2_OPTIONS__interface, &options);
}

}  // namespace

void ILv2Plugin::FillDescriptor(Descriptor& descriptor, const Lv2ProductInfo& product) noexcept {
  descriptor.lv2.URI = product.pluginUri;
  descriptor.lv2.instantiate = &Instantiate;
  // The qualified name is needed: inside this member function a plain ConnectPort would find the
  // class's own method instead of the free function. The same goes for Activate, Run and
  // Deactivate.
  descriptor.lv2.connect_port = &lumeta::ConnectPort;
  descriptor.lv2.activate = &lumeta::Activate;
  descriptor.lv2.run = &lumeta::Run;
  descriptor.lv2.deactivate = &lumeta::Deactivate;
  descriptor.lv2.cleanup = &Cleanup;
  descriptor.lv2.extension_data = &ExtensionData;
  descriptor.product = &product;
}

// Takes ownership of effect, which must not be null: the layout is computed from its channel and
// parameter counts right here.
ILv2Plugin::ILv2Plugin(const Lv2ProductInfo& product, IEffectBase* effect) noexcept
    : product_(product), effect_(effect), layout_{effect->ParamCount(), effect->InputCount(), effect->OutputCount()} {}

ILv2Plugin* ILv2Plugin::Create(const Lv2ProductInfo& product, double sampleRate,
                               const LV2_Feature* const* features) noexcept {
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0 || !product.createEffect) return nullptr;
  IEffectBase* effect = product.createEffect();
  if (!effect) return nullptr;
  ILv2Plugin* self = new (std::nothrow) ILv2Plugin(product, effect);
  if (!self) {
    // Until the instance exists nobody else owns the effect. From then on its destructor deletes
    // it, so the next failure path deletes only self.
    delete effect;
    return nullptr;
  }
  if (!self->Allocate()) {
    delete self;
    return nullptr;
  }
  const LV2_Options_Option* options = nullptr;
  // The whole list is walked before anything is used, because the options may come before the map
  // that is needed to understand them.
  for (int i = 0; features && features[i]; ++i) {
    if (!features[i]->URI) continue;
    if (std::strcmp(features[i]->URI, LV2_URID__map) == 0) {
      self->map_ = static_cast<LV2_URID_Map*>(features[i]->data);
    } else if (std::strcmp(features[i]->URI, LV2_OPTIONS__options) == 0) {
      options = static_cast<const LV2_Options_Option*>(features[i]->data);
    }
  }
  LV2_URID_Map* map = self->map_;
  if (map && map->map) {
    self->atomInt_ = map->map(map->handle, LV2_ATOM__Int);
    self->atomLong_ = map->map(map->handle, LV2_ATOM__Long);
    self->atomFloat_ = map->map(map->handle, LV2_ATOM__Float);
    self->atomDouble_ = map->map(map->handle, LV2_ATOM__Double);
    self->maxBlock_ = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    self->nominalBlock_ = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    self->sampleRateKey_ = map->map(map->handle, LV2_PARAMETERS__sampleRate);
  } else {
    // A map without a function counts as no map. ParseOptions takes a null map_ to mean that the
    // ids were never filled in and ignores all options.
    self->map_ = nullptr;
  }

  LockHold hold(effect->Lock());
  effect->SetInputsConnected(0, effect->InputCount(), true);
  effect->SetOutputsConnected(0, effect->OutputCount(), true);
  // The start of a VST host's conversation, step for step: open (every
  // parameter reported), the rate (a reset), the block length (another
  // reset). Each reset advances the engine's smoothers once, so the same
  // steps make both formats start from the same state and render the same
  // samples.
  effect->NotifyAllParamsChanged();
  effect->AssignSampleRate(sampleRate);
  effect->ResetState();
  effect->SetBlockFrames(kDefaultBlock);
  // At instantiation the host's rate argument rules; only the block length
  // is taken from the options.
  const OptionValues values = self->ParseOptions(options);
  if (values.block > 0) effect->SetBlockFrames(values.block);
  effect->ResetState();
  // The current values count as already taken, so a port that starts out at its parameter's value
  // reports no change in the first run.
  for (int i = 0; i < self->layout_.parameters; ++i) {
    self->lastBits_[i] = FloatBits(static_cast<float>(effect->Param(i)->Value()));
  }
  return self;
}

// A partial failure needs no cleanup here: the caller deletes the instance, and its destructor
// frees whichever arrays were made.
bool ILv2Plugin::Allocate() noexcept {
  ports_ = AllocateZeroed<void*>(layout_.PortCount());
  lastBits_ = AllocateZeroed<std::uint32_t>(layout_.parameters);
  pieceInputs_ = AllocateZeroed<float*>(layout_.inputs);
  pieceOutputs_ = AllocateZeroed<float*>(layout_.outputs);
  return ports_ && lastBits_ && pieceInputs_ && pieceOutputs_;
}

ILv2Plugin::~ILv2Plugin() {
  delete effect_;
  std::free(ports_);
  std::free(lastBits_);
  std::free(pieceInputs_);
  std::free(pieceOutputs_);
}

// Reads the block length and the rate, and leaves 0 for whatever is missing or unusable. Entries
// of other types, too small for their type or not finite are passed over without failing the rest.
ILv2Plugin::OptionValues ILv2Plugin::ParseOptions(const LV2_Options_Option* options) const noexcept {
  OptionValues values;
  if (!options || !map_) return values;
  int block = 0;
  double rate = 0.0;
  // The list ends at an entry with both key and value empty. An entry with a key but no value is
  // skipped and does not end it.
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (!o->value) continue;
    double number = 0.0;
    // The size is checked along with the type, so that no more bytes are read than the host says
    // are there.
    if (o->type == atomInt_ && o->size >= sizeof(std::int32_t)) {
      number = *static_cast<const std::int32_t*>(o->value);
    } else if (o->type == atomLong_ && o->size >= sizeof(std::int64_t)) {
      number = static_cast<double>(*static_cast<const std::int64_t*>(o->value));
    } else if (o->type == atomFloat_ && o->size >= sizeof(float)) {
      number = *static_cast<const float*>(o->value);
    } else if (o->type == atomDouble_ && o->size >= sizeof(double)) {
      number = *static_cast<const double*>(o->value);
    } else {
      continue;
    }
    if (!std::isfinite(number)) continue;
    // The nominal length is what most runs will be; the maximum wins when
    // both are given, so that one piece covers every run.
    if ((o->key == maxBlock_ || (o->key == nominalBlock_ && block == 0)) && number >= 1) {
      // Limited before the cast, since a large double does not fit in an int. A nominal 256 and a
      // maximum of 1024 give 1024 in either order, because a nominal value is taken only while
      // block is still 0.
      block = number > kMaxBlock ? kMaxBlock : static_cast<int>(number);
    } else if (o->key == sampleRateKey_ && number > 0) {
      rate = number;
    }
  }
  // The lower limit applies only to a length that was given: 32 becomes 64, while 0 stays 0 and
  // keeps its meaning of not given.
  if (block > 0) values.block = block < kMinBlock ? kMinBlock : block;
  values.rate = rate;
  return values;
}

std::uint32_t ILv2Plugin::GetOptions(LV2_Options_Option* options) noexcept {
  // Nothing is readable; every asked key is unknown.
  return options && options->key != 0 ? static_cast<std::uint32_t>(LV2_OPTIONS_ERR_BAD_KEY)
                                      : static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS);
}

std::uint32_t ILv2Plugin::SetOptions(const LV2_Options_Option* options) noexcept {
  // A new block length's scratch buffers are made before the lock is
  // taken and the old ones freed after it, so run() never waits for that.
  OptionValues values = ParseOptions(options);
  // Declared before the lock hold, so it is destroyed after it: the lock is released first, and
  // what is left in here is freed outside it.
  StagedScratch staged;
  if (values.block > 0) effect_->StageBlockFrames(values.block, staged);
  LockHold hold(effect_->Lock());
  effect_->AdoptBlockFrames(staged);
  // A new rate restarts the engine at it, as a rate change does in every
  // binding.
  if (values.rate > 0.0 && values.rate != effect_->SampleRate()) {
    effect_->AssignSampleRate(values.rate);
    effect_->ResetState();
  }
  return LV2_OPTIONS_SUCCESS;
}

void ILv2Plugin::ConnectPort(std::uint32_t port, void* data) noexcept {
  // Ports beyond the layout are ignored. Null is stored like any other pointer, and the control
  // and meter code tests for it before use.
  if (port < static_cast<std::uint32_t>(layout_.PortCount())) ports_[port] = data;
}

// No reset is needed here, because both creation and Deactivate leave the engine freshly reset.
void ILv2Plugin::Activate() noexcept {
  LockHold hold(effect_->Lock());
  effect_->ActivationChanged(true);
}

void ILv2Plugin::Deactivate() noexcept {
  // A suspend: the engine starts from silence when it is activated again.
  LockHold hold(effect_->Lock());
  effect_->ActivationChanged(false);
  effect_->ResetState();
}

void ILv2Plugin::ApplyChangedControls() noexcept {
  for (int i = 0; i < layout_.parameters; ++i) {
    // The parameters occupy the first ports, so a parameter's index is also its port number.
    const float* port = static_cast<const float*>(ports_[i]);
    if (!port) continue;
    float value = *port;
    std::uint32_t bits = FloatBits(value);
    if (bits == lastBits_[i]) continue;
    // This remembers what the port said, not what the parameter holds. A port resting at 0.5 is
    // therefore applied once, and a value set by other means stays until the port itself moves.
    lastBits_[i] = bits;
    SetParameterFromPort(*effect_, i, value);
  }
}

// Controls are applied before rendering, so the whole block uses the new values, and the meter is
// written last, so it reflects this block. A call with 0 frames still takes over controls and
// updates the meter.
void ILv2Plugin::Run(std::uint32_t frames) noexcept {
  AudioLockHold hold(effect_->Lock());
  ApplyChangedControls();
  // Collected anew in each run, because the host may connect other buffers between runs.
  for (int c = 0; c < layout_.inputs; ++c) pieceInputs_[c] = static_cast<float*>(ports_[layout_.FirstInput() + c]);
  for (int c = 0; c < layout_.outputs; ++c) pieceOutputs_[c] = static_cast<float*>(ports_[layout_.FirstOutput() + c]);
  // No host hands over 2^31 frames at once; the cast must stay defined.
  const int count = frames > static_cast<std::uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
  effect_->RenderInPieces(pieceInputs_, pieceOutputs_, count, false);
  float* meter = static_cast<float*>(ports_[layout_.MeterPort()]);
  // The meter is optional on both sides: the host may leave the port unconnected, and a product
  // may supply no meter function.
  if (meter && product_.meterValue) *meter = static_cast<float>(product_.meterValue(*effect_));
}

}  // namespace lumeta
