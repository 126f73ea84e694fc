/*
 * Keeps one parameter's points in two parallel arrays, of which the first count_ places are
 * filled. Points enter through Add, or through addPoint, which can overwrite a held point first,
 * and leave through getPoint in the order they were added, not sorted by offset.
 */
#include "tests/support/FixedParamValueQueue.h"

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

bool FixedParamValueQueue::Add(int32 offset, ParamValue value) noexcept {
  if (count_ >= kCapacity) return false;
  offsets_[count_] = offset;
  values_[count_] = value;
  ++count_;
  return true;
}

tresult FixedParamValueQueue::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIParamValueQueueIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns the queue; the count only shows what the plug-in kept.
uint32 FixedParamValueQueue::addRef() noexcept { return ++references_; }
uint32 FixedParamValueQueue::release() noexcept { return --references_; }

ParamID FixedParamValueQueue::getParameterId() noexcept { return id_; }

// With 3 points held and a claim of 10 this answers 10, yet getPoint refuses indexes 3 to 9.
int32 FixedParamValueQueue::getPointCount() noexcept { return claimed_ >= 0 ? claimed_ : count_; }

tresult FixedParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) noexcept {
  if (index < 0 || index >= count_) return kResultFalse;
  sampleOffset = offsets_[index];
  value = values_[index];
  return kResultOk;
}

tresult FixedParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) noexcept {
  if (sameOffset_ == SameOffset::kReplace) {
    // Only the first match changes. As no new place is taken, replacing works in a full queue too.
    for (int i = 0; i < count_; ++i) {
      if (offsets_[i] == sampleOffset) {
        values_[i] = value;
        index = i;
        return kResultOk;
      }
    }
  }
  if (!Add(sampleOffset, value)) return kResultFalse;
  index = count_ - 1;
  return kResultOk;
}

}  // namespace lumeta
