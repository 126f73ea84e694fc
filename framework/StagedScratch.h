#pragma once

#include "framework/GrowBuffer.h"

namespace lumeta {

// The scratch buffers of a new block size, one per channel, allocated and
// zero-filled before the plug-in's lock is taken. Adopting them swaps
// storage under the lock (IEffectBase::AdoptBlockFrames); the buffers they
// replace are freed with this object, after the lock.
class StagedScratch {
 public:
  StagedScratch() noexcept = default;
  ~StagedScratch() { delete[] buffers_; }
  StagedScratch(const StagedScratch&) = delete;
  StagedScratch& operator=(const StagedScratch&) = delete;

 private:
  friend class IEffectBase;
  GrowBuffer* buffers_ = nullptr;
  int count_ = 0;
  int frames_ = -1;  // none staged
};

}  // namespace lumeta
