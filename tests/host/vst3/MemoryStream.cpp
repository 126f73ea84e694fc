/*
 * Serves reads, writes and seeks from one byte string through a single shared position. Running
 * out of data gives a short read that still succeeds, while a size limit first shortens a write
 * and then refuses the next. Counters and flags set along the way show a check how the stream was
 * used.
 */
#include "tests/host/vst3/MemoryStream.h"

#include <cstring>

#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

tresult MemoryStream::queryInterface(const TUID iid, void** obj) noexcept {
  // Both bases derive from FUnknown, so the casts pick one; FUnknown and IBStream must yield the
  // same pointer.
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, static_cast<IBStream*>(this)},
      {&kIBStreamIid, static_cast<IBStream*>(this)},
      {&kISizeableStreamIid, static_cast<ISizeableStream*>(this)},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns the stream; the count only shows what the plug-in kept.
uint32 MemoryStream::addRef() noexcept { return ++references_; }
uint32 MemoryStream::release() noexcept { return --references_; }

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) noexcept {
  ++reads_;
  if (numBytesRead) *numBytesRead = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  // With 10 bytes, position 8 and a request for 4, left is 2 and the position ends at 10. A
  // position beyond the end makes left negative and reads nothing.
  long long left = static_cast<long long>(bytes_.size()) - position_;
  long long n = left < numBytes ? (left < 0 ? 0 : left) : numBytes;
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  if (numBytesRead) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) noexcept {
  ++writes_;
  if (numBytesWritten) *numBytesWritten = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  // With a limit of 10 and position 8, a write of 4 stores 2 and reports 2; the next one returns
  // kResultFalse.
  if (limit_ >= 0 && position_ + numBytes > limit_) {
    long long room = limit_ > position_ ? limit_ - position_ : 0;
    numBytes = static_cast<int32>(room);
    if (numBytes == 0) return kResultFalse;
  }
  std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(numBytes);
  // After a seek beyond the end, the gap is filled with zeros.
  if (end > bytes_.size()) bytes_.resize(end, '\0');
  std::memcpy(&bytes_[static_cast<std::size_t>(position_)], buffer, static_cast<std::size_t>(numBytes));
  position_ = static_cast<long long>(end);
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) noexcept {
  long long base = 0;
  if (mode == SeekModes::kIBSeekCur) {
    base = position_;
  } else if (mode == SeekModes::kIBSeekEnd) {
    soughtEnd_ = true;
    base = static_cast<long long>(bytes_.size());
  } else if (mode != SeekModes::kIBSeekSet) {
    return kInvalidArgument;
  }
  long long to = base + pos;
  if (to < 0) return kResultFalse;
  // Only SetPosition moves start_, so Rewind does not change what counts as seeking back.
  if (to < start_) soughtBack_ = true;
  position_ = to;
  if (result) *result = position_;
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) noexcept {
  if (!pos) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

tresult MemoryStream::getStreamSize(int64& size) noexcept {
  size = static_cast<int64>(bytes_.size());
  return kResultOk;
}

tresult MemoryStream::setStreamSize(int64 size) noexcept {
  if (size < 0) return kInvalidArgument;
  // The position stays put even when the stream shrinks below it.
  bytes_.resize(static_cast<std::size_t>(size), '\0');
  return kResultOk;
}

}  // namespace lumeta
