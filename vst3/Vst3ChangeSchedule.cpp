/*
 * Merges the host's parameter queues into one timeline for a block. The constructor loads the
 * first usable point of each queue, NextOffset finds the nearest one, and TakeDue consumes points
 * through Advance. The queue pointers are borrowed, so a schedule must not outlive the process
 * call.
 */
#include "vst3/Vst3ChangeSchedule.h"

namespace lumeta {
namespace vst3 {

Vst3ChangeSchedule::Vst3ChangeSchedule(IParameterChanges* changes, ParamID idLimit, int frames) noexcept
    : frames_(frames > 0 ? frames : 0) {
  if (!changes) return;
  const int32 queues = changes->getParameterCount();
  for (int32 i = 0; i < queues && pendingCount_ < kMaxQueues; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (!queue) continue;
    const ParamID id = queue->getParameterId();
    if (id >= idLimit) continue;
    const int32 count = queue->getPointCount();
    if (count <= 0) continue;
    Pending p{queue, id, count < kMaxPointsPerQueue ? count : kMaxPointsPerQueue, 0, 0, 0.0};
    // When point 0 is unreadable or NaN, Advance looks for a later one; a queue with no usable
    // point takes no slot.
    if (ReadPoint(p) || Advance(p)) pending_[pendingCount_++] = p;
  }
}

int Vst3ChangeSchedule::NextOffset() const noexcept {
  int next = frames_;
  for (int i = 0; i < pendingCount_; ++i) {
    if (pending_[i].offset < next) next = pending_[i].offset;
  }
  return next;
}

bool Vst3ChangeSchedule::ReadPoint(Pending& p) const noexcept {
  int32 offset = 0;
  ParamValue value = 0.0;
  if (p.queue->getPoint(p.cursor, offset, value) != kResultOk) return false;
  if (value != value) return false;
  // With 64 frames, -5 becomes 0 and 900 becomes 64.
  p.offset = offset < 0 ? 0 : (offset > frames_ ? frames_ : offset);
  p.value = value;
  return true;
}

bool Vst3ChangeSchedule::Advance(Pending& p) const noexcept {
  // Running out leaves cursor equal to count, the sign by which TakeDue drops the queue.
  while (++p.cursor < p.count) {
    if (ReadPoint(p)) return true;
  }
  return false;
}

}  // namespace vst3
}  // namespace lumeta
