/*
 * Builds a WAV file on a stdio stream made from the caller's descriptor. Open writes a header with
 * zero sizes, Write appends samples and adds them up in dataBytes_, and Close returns to the start
 * and writes the header again with the final counts. The header is 58 bytes long both times, so
 * the second covers the first exactly and leaves the samples alone.
 */
#include "tools/render/FloatWavWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace lumeta {

namespace {

constexpr std::uint16_t kWaveFormatIeeeFloat = 3;
// What the RIFF size counts besides the samples: "WAVE", the 'fmt ' chunk
// (8 + 18), the 'fact' chunk (8 + 4) and the 'data' chunk's own header.
constexpr std::uint64_t kRiffOverhead = 4 + 26 + 12 + 8;
constexpr std::uint64_t kLargestRiff = 0xFFFFFFFFu;

// Appends the low bytes of value, lowest first: 18 in 4 bytes becomes 12 00 00 00 in hex.
void Put(std::vector<unsigned char>& bytes, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutTag(std::vector<unsigned char>& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

}  // namespace

FloatWavWriter::~FloatWavWriter() {
  if (file_) std::fclose(file_);
}

bool FloatWavWriter::Open(int descriptor, int sampleRate, int channels, int bytesPerSample) {
  file_ = fdopen(descriptor, "wb");
  if (!file_) {
    // Saved before close, which may change errno. Without a stream to own it, the descriptor must
    // be closed here.
    error_ = errno;
    close(descriptor);
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  bytesPerSample_ = bytesPerSample == 8 ? 8 : 4;
  // The sizes are known only at the end; Close writes the header again.
  return WriteHeader(0, 0);
}

bool FloatWavWriter::WriteHeader(std::uint32_t dataBytes, std::uint32_t frames) {
  std::vector<unsigned char> h;
  const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels_ * bytesPerSample_);
  PutTag(h, "RIFF");
  Put(h, kRiffOverhead + dataBytes, 4);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put(h, 18, 4);
  Put(h, kWaveFormatIeeeFloat, 2);
  Put(h, static_cast<std::uint32_t>(channels_), 2);
  Put(h, static_cast<std::uint32_t>(sampleRate_), 4);
  // Bytes per second, for example 48000 * 8 = 384000 for 4-byte stereo.
  Put(h, static_cast<std::uint64_t>(sampleRate_) * blockAlign, 4);
  Put(h, blockAlign, 2);
  Put(h, static_cast<std::uint32_t>(8 * bytesPerSample_), 2);
  Put(h, 0, 2);  // cbSize: no extra format bytes
  PutTag(h, "fact");
  Put(h, 4, 4);
  Put(h, frames, 4);
  PutTag(h, "data");
  Put(h, dataBytes, 4);
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) return Fail();
  return true;
}

bool FloatWavWriter::Write(const double* interleaved, std::int64_t frames) {
  if (!file_) return false;
  const std::uint64_t samples = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels_);
  // Tested before anything is written, so a refused block leaves the file and dataBytes_ as they
  // were and Close can still finish it.
  if (kRiffOverhead + dataBytes_ + samples * static_cast<std::uint64_t>(bytesPerSample_) > kLargestRiff) {
    error_ = 0;
    return false;
  }
  // Little-endian bytes whatever the machine's order.
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(samples) * static_cast<std::size_t>(bytesPerSample_));
  for (std::uint64_t i = 0; i < samples; ++i) {
    if (bytesPerSample_ == 4) {
      float value = static_cast<float>(interleaved[i]);
      std::uint32_t bits = 0;
      // Copies the bit pattern; a cast to an integer would convert the value instead.
      std::memcpy(&bits, &value, sizeof bits);
      Put(bytes, bits, 4);
    } else {
      std::uint64_t bits = 0;
      std::memcpy(&bits, &interleaved[i], sizeof bits);
      Put(bytes, bits, 8);
    }
  }
  // An empty vector may hold no storage, and fwrite wants a real pointer.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return Fail();
  dataBytes_ += bytes.size();
  return true;
}

bool FloatWavWriter::Close() {
  if (!file_) return false;
  const std::uint64_t blockAlign = static_cast<std::uint64_t>(channels_) * static_cast<std::uint64_t>(bytesPerSample_);
  // The limit kept by Write makes both casts lossless. With 4-byte stereo, 800 bytes of data are
  // 800 / 8 = 100 frames.
  bool ok = WriteHeader(static_cast<std::uint32_t>(dataBytes_), static_cast<std::uint32_t>(dataBytes_ / blockAlign));
  if (ok && std::fflush(file_) != 0) ok = Fail();
  // Runs even after a failure, to free the stream, but an earlier error keeps its place as the
  // reported cause.
  if (std::fclose(file_) != 0 && ok) {
    error_ = errno;
    ok = false;
  }
  // Keeps the destructor from closing the stream a second time.
  file_ = nullptr;
  return ok;
}

bool FloatWavWriter::Fail() {
  error_ = errno;
  return false;
}

}  // namespace lumeta
