#pragma once

#include "vst3/Vst3Interfaces.h"

namespace lumeta {
namespace vst3 {

// The parameter changes of one process call in the order they fall due, so
// that the call can be cut at every change point: each queue is read point
// by point through its own cursor, nothing is copied and nothing
// allocated. Offsets below 0 count as 0 and offsets past the block fall due
// after its last sample; a queue whose offsets go backwards has its late
// points applied as soon as they are read. Queues beyond kMaxQueues and ids
// at or above the limit given are left out.
class Vst3ChangeSchedule {
 public:
  static constexpr int kMaxQueues = 64;
  // A hostile count cannot keep the call busy for long: no block of a real
  // host holds more points per parameter than this.
  static constexpr int kMaxPointsPerQueue = 65536;

  // frames is the block's length (0 or more).
  Vst3ChangeSchedule(IParameterChanges* changes, ParamID idLimit, int frames) noexcept;  // [audio-thread]

  bool Empty() const noexcept { return pendingCount_ == 0; }
  // The earliest offset still due, frames when none is.
  int NextOffset() const noexcept;  // [audio-thread]
  // Hands every point due at or before offset to apply(id, value, offset),
  // in queue order, and moves on. NaN values are skipped.
  template <typename Apply>
  void TakeDue(int offset, Apply&& apply) noexcept {  // [audio-thread]
    int kept = 0;
    for (int i = 0; i < pendingCount_; ++i) {
      Pending p = pending_[i];
      while (p.offset <= offset) {
        apply(p.id, p.value, offset);
        if (!Advance(p)) break;
      }
      if (p.cursor < p.count) pending_[kept++] = p;
    }
    pendingCount_ = kept;
  }

 private:
  struct Pending {
    IParamValueQueue* queue;
    ParamID id;
    int count;
    int cursor;  // the point offset and value describe
    int offset;
    double value;
  };
  // Reads the point after p's cursor; false (and the cursor at the end)
  // when there is none.
  bool Advance(Pending& p) const noexcept;
  bool ReadPoint(Pending& p) const noexcept;

  Pending pending_[kMaxQueues];
  int pendingCount_ = 0;
  int frames_ = 0;
};

}  // namespace vst3
}  // namespace lumeta
