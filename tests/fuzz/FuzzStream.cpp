/*
 * Keeps a byte vector and one position that read, write, seek and tell share. Reads can be
 * shortened or cut off by the configured limits; writes and seeks ignore those limits.
 */
#include "tests/fuzz/FuzzStream.h"

#include <cstring>

#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Query.h"

namespace lumeta {

using namespace vst3;

tresult FuzzStream::queryInterface(const TUID iid, void** obj) noexcept {
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIBStreamIid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

tresult FuzzStream::read(void* buffer, int32 numBytes, int32* numBytesRead) noexcept {
  if (numBytesRead) *numBytesRead = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  // A seek may have left the position past the end; the negative remainder then becomes an empty
  // read.
  long n = static_cast<long>(bytes_.size()) - position_;
  if (n < 0) n = 0;
  if (n > numBytes) n = numBytes;
  if (readLimit_ > 0 && n > readLimit_) n = readLimit_;
  // With a stop at 10 and position 8, a read of 4 either fails whole, leaving the position at 8,
  // or yields 2 bytes and then none.
  if (stopAfter_ >= 0 && position_ + n > stopAfter_) {
    if (failWithError_) return kResultFalse;
    n = stopAfter_ > position_ ? stopAfter_ - position_ : 0;
  }
  if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  if (numBytesRead) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult FuzzStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) noexcept {
  if (numBytesWritten) *numBytesWritten = 0;
  if (!buffer || numBytes < 0) return kInvalidArgument;
  const std::size_t end = static_cast<std::size_t>(position_) + static_cast<std::size_t>(numBytes);
  // Writing starts at the position: existing bytes there are replaced, and a gap left by a seek
  // past the end fills with zeros.
  if (end > bytes_.size()) bytes_.resize(end, 0);
  std::memcpy(bytes_.data() + position_, buffer, static_cast<std::size_t>(numBytes));
  position_ = static_cast<long>(end);
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult FuzzStream::seek(int64 pos, int32 mode, int64* result) noexcept {
  long base = 0;
  if (mode == SeekModes::kIBSeekCur) {
    base = position_;
  } else if (mode == SeekModes::kIBSeekEnd) {
    base = static_cast<long>(bytes_.size());
  } else if (mode != SeekModes::kIBSeekSet) {
    return kInvalidArgument;
  }
  const int64 to = base + pos;
  // A refused seek leaves the position as it was.
  if (to < 0) return kResultFalse;
  position_ = static_cast<long>(to);
  if (result) *result = position_;
  return kResultOk;
}

tresult FuzzStream::tell(int64* pos) noexcept {
  if (!pos) return kInvalidArgument;
  *pos = position_;
  return kResultOk;
}

}  // namespace lumeta
