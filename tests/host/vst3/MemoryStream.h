#pragma once

// The host's end of a state transfer: bytes in memory behind IBStream and
// ISizeableStream, as hosts hand them to getState and setState. It keeps
// what the plug-in asked of it, so that a check can tell how far a read
// went.

#include <atomic>
#include <string>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class MemoryStream final : public vst3::IBStream, public vst3::ISizeableStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  const std::string& Bytes() const { return bytes_; }
  long long Position() const { return position_; }
  void Rewind() { position_ = 0; }
  // References the plug-in still holds beyond the host's own.
  unsigned ExtraReferences() const { return references_.load() - 1; }
  int Reads() const { return reads_; }
  int Writes() const { return writes_; }
  // Whether the plug-in moved relative to the end or to before where the
  // stream was handed over: state of ours must be read by its own length
  // from where the host put the stream (a host's stream may hold more).
  bool SoughtEnd() const { return soughtEnd_; }
  bool SoughtBack() const { return soughtBack_; }
  void SetPosition(long long position) {
    position_ = position;
    start_ = position;
  }
  // Writes fail once the stream holds this many bytes, as on a full disk.
  void LimitSize(long long bytes) { limit_ = bytes; }

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL read(void* buffer, vst3::int32 numBytes,
                                      vst3::int32* numBytesRead) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL write(void* buffer, vst3::int32 numBytes,
                                       vst3::int32* numBytesWritten) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL seek(vst3::int64 pos, vst3::int32 mode,
                                      vst3::int64* result) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL tell(vst3::int64* pos) noexcept override;     // [gui-thread]

  vst3::tresult LUMETA_VST3_CALL getStreamSize(vst3::int64& size) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL setStreamSize(vst3::int64 size) noexcept override;   // [gui-thread]

 private:
  std::string bytes_;
  long long position_ = 0;
  std::atomic<unsigned> references_{1};
  int reads_ = 0;
  int writes_ = 0;
  bool soughtEnd_ = false;
  bool soughtBack_ = false;
  long long start_ = 0;
  long long limit_ = -1;
};

}  // namespace lumeta
