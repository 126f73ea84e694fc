#pragma once

#include <sndfile.h>

namespace lumeta {

// How samples of one file format become the plug-in's doubles and back.
//
// Integer PCM moves through libsndfile unnormalized and is scaled here by
// one power of two both ways: libsndfile's own normalization reads with
// 1/32768 but writes with 32767, which takes one LSB off every sample above
// half scale and so breaks the round trip of an untouched signal. Every
// output that is not floating point is also limited to full scale here, as
// libsndfile lets a loud sample wrap around (and for some codecs reads past
// its tables).
class SampleScale {
 public:
  explicit SampleScale(int format);

  // Integer PCM, which must be opened with SFC_SET_NORM_DOUBLE off.
  bool Unnormalized() const { return fullScale_ > 0.0; }
  // One file sample in the plug-in's units, where full scale is 1.0.
  double ToUnit(double sample) const { return fullScale_ > 0.0 ? sample / fullScale_ : sample; }
  // One plug-in sample as the file's writer takes it: rounded by libsndfile,
  // which gets values that stay in range.
  double FromUnit(double value) const;
  // Bytes of one sample in the file, 0 where a codec packs them in blocks.
  int SampleBytes() const { return sampleBytes_; }

 private:
  double fullScale_ = 0.0;  // 2^(bits-1) for integer PCM, else 0
  bool floating_ = false;
  int sampleBytes_ = 0;
};

}  // namespace lumeta
