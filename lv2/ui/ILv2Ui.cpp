/*
 * Runs the product's editor as an LV2 UI. The free functions are the host's C callbacks, which
 * turn the handle back into an object and call its methods. Port events set parameters under the
 * effect's lock, and the editor's edits go the other way through EditBegan, EditChanged and
 * EditEnded. Both directions record a parameter's last value in lastBits_, so a value that comes
 * back unchanged is not applied twice. Create builds everything in a fixed order, because later
 * steps use what earlier ones set.
 */
#include "lv2/ui/ILv2Ui.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "framework/IEffectBase.h"
#include "lv2/Lv2Extension.h"
#include "lv2/PortValue.h"

namespace lumeta {

namespace {

ILv2Ui* Self(LV2UI_Handle handle) noexcept { return static_cast<ILv2Ui*>(handle); }

LV2UI_Handle Instantiate(const LV2UI_Descriptor* descriptor, const char*, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) noexcept {
  if (!descriptor) return nullptr;
  // The host passes back the address of the lv2 member, so the cast holds only while that is the
  // first member of Descriptor.
  const auto* full = reinterpret_cast<const ILv2Ui::Descriptor*>(descriptor);
  return ILv2Ui::Create(*full->product, write, controller, widget, features);
}

// Deleting null does nothing, so no check is needed here.
void Cleanup(LV2UI_Handle handle) noexcept { delete Self(handle); }

void PortEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) noexcept {
  if (handle) Self(handle)->PortEvent(port, size, format, buffer);
}

// A non-zero answer tells the host that the UI has closed and should no longer be called.
int Idle(LV2UI_Handle handle) noexcept { return handle ? Self(handle)->Idle() : 1; }

std::uint32_t GetOptions(LV2UI_Handle handle, LV2_Options_Option* options) noexcept {
  return handle ? Self(handle)->GetOptions(options) : static_cast<std::uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
}

std::uint32_t SetOptions(LV2UI_Handle handle, const LV2_Options_Option* options) noexcept {
  return handle ? Self(handle)->SetOptions(options) : static_cast<std::uint32_t>(LV2_OPTIONS_ERR_UNKNOWN);
}

const void* ExtensionData(const char* uri) noexcept {
  // Static, because the host keeps using these tables after the call has returned.
  static const LV2UI_Idle_Interface idle = {&Idle};
  static const LV2_Options_Interface options = {&GetOptions, &SetOptions};
  const void* found = ExtensionIfAsked(uri, LV2_UI__idleInterface, &idle);
  return found ? found : ExtensionIfAsked(uri, LV2_OPTIONS__interface, &options);
}

}  // namespace

void ILv2Ui::FillDescriptor(Descriptor& descriptor, const Lv2ProductInfo& product) noexcept {
  descriptor.lv2.URI = product.uiUri;
  descriptor.lv2.instantiate = &Instantiate;
  descriptor.lv2.cleanup = &Cleanup;
  // The namespace is needed: inside this member function the plain name would mean
  // ILv2Ui::PortEvent.
  descriptor.lv2.port_event = &lumeta::PortEvent;
  descriptor.lv2.extension_data = &ExtensionData;
  // Only the address is stored, so the product must live as long as the descriptor.
  descriptor.product = &product;
}

ILv2Ui::ILv2Ui(const Lv2ProductInfo& product, LV2UI_Write_Function write, LV2UI_Controller controller) noexcept
    : product_(product), write_(write), controller_(controller) {}

// Returns null on failure. Once the object exists, each failing step deletes it, and the
// destructor skips an effect that was not created.
ILv2Ui* ILv2Ui::Create(const Lv2ProductInfo& product, LV2UI_Write_Function write, LV2UI_Controller controller,
                       LV2UI_Widget* widget, const LV2_Feature* const* features) noexcept {
  if (!write || !widget || !product.createUiEffect) return nullptr;
  void* parent = nullptr;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;
  const LV2_URID_Map* map = nullptr;
  const LV2_Options_Option* options = nullptr;
  // The list ends with a null pointer and may be null itself. When a feature appears twice, the
  // later one counts.
  for (int i = 0; features && features[i]; ++i) {
    const char* uri = features[i]->URI;
    if (!uri) continue;
    if (std::strcmp(uri, LV2_UI__parent) == 0) parent = features[i]->data;
    if (std::strcmp(uri, LV2_UI__resize) == 0) resize = static_cast<const LV2UI_Resize*>(features[i]->data);
    if (std::strcmp(uri, LV2_UI__touch) == 0) touch = static_cast<const LV2UI_Touch*>(features[i]->data);
    if (std::strcmp(uri, LV2_URID__map) == 0) map = static_cast<const LV2_URID_Map*>(features[i]->data);
    if (std::strcmp(uri, LV2_OPTIONS__options) == 0) options = static_cast<const LV2_Options_Option*>(features[i]->data);
  }
  // The panel is opened inside the host's window, so the parent is required; the other features
  // may be absent.
  if (!parent) return nullptr;
  ILv2Ui* self = new (std::nothrow) ILv2Ui(product, write, controller);
  if (!self) return nullptr;
  // Kept only with its function filled in, so later code has to test just this one pointer.
  self->touch_ = touch && touch->touch ? touch : nullptr;
  self->resize_ = resize && resize->ui_resize ? resize : nullptr;
  // The host assigns these numbers at run time, so they must be looked up before SetOptions can
  // recognise the scale factor.
  if (map && map->map) {
    self->scaleFactorKey_ = map->map(map->handle, LV2_UI__scaleFactor);
    self->floatType_ = map->map(map->handle, LV2_ATOM__Float);
  }
  // Has to come before the layout and lastBits_, which take their sizes from this object.
  self->effect_ = product.createUiEffect(*self);
  if (!self->effect_ || !self->effect_->Editor()) {
    delete self;
    return nullptr;
  }
  IEffectBase& effect = *self->effect_;
  self->layout_ = Lv2PortLayout{effect.ParamCount(), effect.InputCount(), effect.OutputCount()};
  // Asks for at least one element, because calloc may return null for a size of zero and that
  // would look like a failure.
  self->lastBits_ = static_cast<std::uint32_t*>(std::calloc(
      static_cast<std::size_t>(self->layout_.parameters > 0 ? self->layout_.parameters : 1), sizeof(std::uint32_t)));
  if (!self->lastBits_) {
    delete self;
    return nullptr;
  }
  {
    LockHold hold(effect.Lock());
    // As the VST binding does when a host opens the plug-in: every
    // parameter reported once, so rings, bars and graying start in step.
    effect.NotifyAllParamsChanged();
    // Starting from the effect's own values means that a first port event repeating them changes
    // nothing.
    for (int i = 0; i < self->layout_.parameters; ++i) {
      self->lastBits_[i] = FloatBits(static_cast<float>(effect.Param(i)->Value()));
    }
  }
  // The host's factor first, so that the window opens at its scale.
  self->SetOptions(options);
  // Window-system work, outside the lock as in every binding.
  self->opening_ = true;
  // While opening_ is set, RequestSize agrees without calling the host, so the size is sent just
  // once, below, when the window is there.
  void* window = effect.Editor()->OpenInParent(parent);
  self->opening_ = false;
  if (!window) {
    delete self;
    return nullptr;
  }
  *widget = window;
  IEditorLink* editor = effect.Editor();
  if (self->resize_) self->resize_->ui_resize(self->resize_->handle, editor->EditorWidth(), editor->EditorHeight());
  return self;
}

// The window is closed while its editor still exists. lastBits_ is freed last, because EditChanged
// writes to it.
ILv2Ui::~ILv2Ui() {
  if (effect_ && effect_->Editor()) effect_->Editor()->CloseEditorWindow();
  delete effect_;
  std::free(lastBits_);
}

void ILv2Ui::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) noexcept {
  // Only plain float values of control ports are asked for.
  if (format != 0 || size != sizeof(float) || !buffer) return;
  float value;
  // Copied bytewise, since a void pointer does not promise the alignment of a float.
  std::memcpy(&value, buffer, sizeof value);
  LockHold hold(effect_->Lock());
  if (layout_.IsParameter(port)) {
    std::uint32_t bits = FloatBits(value);
    // Also stops the host's echo of an edit: EditChanged has stored the same bits, so the
    // parameter is not set again.
    if (bits == lastBits_[port]) return;
    lastBits_[port] = bits;
    SetParameterFromPort(*effect_, static_cast<int>(port), value);
  } else if (port == static_cast<std::uint32_t>(layout_.MeterPort()) && product_.showMeter) {
    // A meter outside its range (or NaN) shows the nearer end.
    double shown = value >= product_.meterMinimum ? static_cast<double>(value) : product_.meterMinimum;
    // NaN fails the comparison above and is already the minimum here. With a range of 0 to 1, 1.2
    // is shown as 1.
    if (shown > product_.meterMaximum) shown = product_.meterMaximum;
    product_.showMeter(*effect_, shown);
  }
}

int ILv2Ui::Idle() noexcept {
  // No null check is needed, as Create gives out no object without an effect and an editor.
  effect_->Editor()->IdleEditorWindow();
  return 0;
}

bool ILv2Ui::RequestSize(int width, int height) noexcept {
  if (opening_) return true;
  // ui_resize returns zero on success. Without the resize feature the answer is false.
  return resize_ && resize_->ui_resize(resize_->handle, width, height) == 0;
}

std::uint32_t ILv2Ui::GetOptions(LV2_Options_Option* options) noexcept {
  // Nothing of the UI's is for the host to read.
  return options && options->key != 0 ? static_cast<std::uint32_t>(LV2_OPTIONS_ERR_BAD_KEY)
                                      : static_cast<std::uint32_t>(LV2_OPTIONS_SUCCESS);
}

std::uint32_t ILv2Ui::SetOptions(const LV2_Options_Option* options) noexcept {
  // Collects error bits over the whole list, so one bad option does not keep a later good one from
  // being applied.
  std::uint32_t result = LV2_OPTIONS_SUCCESS;
  if (!options) return result;
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    // Zero is refused separately, because a host's map returns zero for a URI it cannot map and
    // scaleFactorKey_ could then match it.
    if (o->key == 0 || o->key != scaleFactorKey_) {
      result |= LV2_OPTIONS_ERR_BAD_KEY;
      continue;
    }
    if (o->type != floatType_ || o->size != sizeof(float) || !o->value) {
      result |= LV2_OPTIONS_ERR_BAD_VALUE;
      continue;
    }
    float factor;
    std::memcpy(&factor, o->value, sizeof factor);
    IEditorLink* editor = effect_ ? effect_->Editor() : nullptr;
    // A factor that the editor turns down is reported to the host as a bad value.
    if (!editor || !editor->SetHostScaleFactor(static_cast<double>(factor))) result |= LV2_OPTIONS_ERR_BAD_VALUE;
  }
  return result;
}

// Tells the host that a control is being held, so that it can let the user's hand override
// automation. Parameter and port index are the same number.
void ILv2Ui::EditBegan(int parameter) noexcept {
  if (touch_ && parameter >= 0 && parameter < layout_.parameters) {
    touch_->touch(touch_->handle, static_cast<std::uint32_t>(parameter), true);
  }
}

void ILv2Ui::EditChanged(int parameter, double) noexcept {
  // The host hears the real value, in the port's units; the parameter has
  // already taken the edit (rounded to its step, as a VST host's readback).
  IParameter* record = effect_->Param(parameter);
  if (!record || parameter >= layout_.parameters) return;
  float value = static_cast<float>(record->Value());
  // Stored before the write, so the host's echo is recognised however soon it arrives.
  lastBits_[parameter] = FloatBits(value);
  // Format 0 stands for a single plain float, the same form that PortEvent takes in.
  write_(controller_, static_cast<std::uint32_t>(parameter), sizeof value, 0, &value);
}

// Has the same conditions as EditBegan, so the host gets the release wherever it got the touch.
void ILv2Ui::EditEnded(int parameter) noexcept {
  if (touch_ && parameter >= 0 && parameter < layout_.parameters) {
    touch_->touch(touch_->handle, static_cast<std::uint32_t>(parameter), false);
  }
}

}  // namespace lumeta
