#pragma once

#include <cstddef>
#include <vector>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

// A host's state stream in memory, as careless as a host may make it:
// reads can be cut to a few bytes each, and the stream can fail (or report
// its end) after a given number of bytes. Writes append. The bytes live in
// an exact-size buffer, so a read past them is an overflow the sanitizer
// sees.
class FuzzStream final : public vst3::IBStream {
 public:
  FuzzStream() = default;
  explicit FuzzStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
  FuzzStream(const FuzzStream&) = delete;
  FuzzStream& operator=(const FuzzStream&) = delete;

  // At most n bytes per read (0: as many as asked).
  void LimitReads(int n) noexcept { readLimit_ = n; }
  // After n bytes every read answers an error (failWithError) or reads
  // nothing (as at the end); -1: never.
  void StopAfter(long n, bool failWithError) noexcept {
    stopAfter_ = n;
    failWithError_ = failWithError;
  }

  const std::vector<unsigned char>& Bytes() const noexcept { return bytes_; }
  long Position() const noexcept { return position_; }
  void Rewind() noexcept { position_ = 0; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override { return 2; }                              // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override { return 1; }                             // [any-thread]

  vst3::tresult LUMETA_VST3_CALL read(void* buffer, vst3::int32 numBytes,
                                      vst3::int32* numBytesRead) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL write(void* buffer, vst3::int32 numBytes,
                                       vst3::int32* numBytesWritten) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL seek(vst3::int64 pos, vst3::int32 mode,
                                      vst3::int64* result) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL tell(vst3::int64* pos) noexcept override;     // [gui-thread]

 private:
  std::vector<unsigned char> bytes_;
  long position_ = 0;
  int readLimit_ = 0;
  long stopAfter_ = -1;
  bool failWithError_ = false;
};

}  // namespace lumeta
