#include "vst/VstEntry.h"

#include "sys/RecursiveLock.h"

namespace lumeta {

namespace {
// Hosts may create instances from several threads at once. A function-local
// static is initialised exactly once, thread-safely, and destroyed at exit.
RecursiveLock& CreationLock() noexcept {
  static RecursiveLock lock;
  return lock;
}
}  // namespace

AEffect* CreateEffectInstance(EffectFactory factory, audioMasterCallback hostCallback) noexcept {
  if (!factory) return nullptr;
  LockHold hold(CreationLock());
  IEffectVST* effect = factory(hostCallback);
  if (!effect) return nullptr;
  effect->FillEmptyPresets("Empty", effect->PresetCount());
  AEffect* record = effect->EffectRecord();
  if (record->numPrograms < 1) record->numPrograms = 1;
  return record;
}

}  // namespace lumeta
