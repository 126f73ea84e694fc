#pragma once

#include <cstdint>
#include <cstdio>

namespace lumeta {

// Writes a floating-point WAV in the form readers expect of one: a RIFF
// header, an 18-byte 'fmt ' chunk of WAVE_FORMAT_IEEE_FLOAT (its cbSize
// present, as for every format but PCM), the 'fact' chunk with the frame
// count that non-PCM formats must carry, and the 'data' chunk; nothing else.
// libsndfile writes a 16-byte 'fmt ' and a 'PEAK' chunk with the time of
// writing, which strict readers refuse and which makes two renders of the
// same input differ.
class FloatWavWriter {
 public:
  FloatWavWriter() = default;
  ~FloatWavWriter();
  FloatWavWriter(const FloatWavWriter&) = delete;
  FloatWavWriter& operator=(const FloatWavWriter&) = delete;

  // Takes the descriptor of a new, empty file (closed by Close or the
  // destructor, also on failure); bytesPerSample is 4 or 8.
  bool Open(int descriptor, int sampleRate, int channels, int bytesPerSample);
  // Interleaved samples, written as they are.
  bool Write(const double* interleaved, std::int64_t frames);
  // Fills in the sizes and closes the file.
  bool Close();
  // The errno of the failure, or 0 when the file would outgrow the 4 GiB
  // that the sizes of a WAV file can describe.
  int Error() const { return error_; }

 private:
  bool Fail();
  bool WriteHeader(std::uint32_t dataBytes, std::uint32_t frames);

  std::FILE* file_ = nullptr;
  int sampleRate_ = 0;
  int channels_ = 0;
  int bytesPerSample_ = 4;
  std::uint64_t dataBytes_ = 0;
  int error_ = 0;
};

}  // namespace lumeta
