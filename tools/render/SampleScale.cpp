/*
 * Derives the scale factor and sample width from the subtype bits of a libsndfile format, and
 * limits samples on their way to a file that is not floating point.
 */
#include "tools/render/SampleScale.h"

namespace lumeta {

SampleScale::SampleScale(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      // libsndfile hands over unsigned 8-bit samples centred on zero, so both 8-bit kinds share
      // one scale.
      fullScale_ = 128.0;
      sampleBytes_ = 1;
      break;
    case SF_FORMAT_PCM_16:
      fullScale_ = 32768.0;
      sampleBytes_ = 2;
      break;
    case SF_FORMAT_PCM_24:
      fullScale_ = 8388608.0;
      sampleBytes_ = 3;
      break;
    case SF_FORMAT_PCM_32:
      fullScale_ = 2147483648.0;
      sampleBytes_ = 4;
      break;
    case SF_FORMAT_FLOAT:
      floating_ = true;
      sampleBytes_ = 4;
      break;
    case SF_FORMAT_DOUBLE:
      floating_ = true;
      sampleBytes_ = 8;
      break;
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      sampleBytes_ = 1;
      break;
    default:
      break;
  }
}

double SampleScale::FromUnit(double value) const {
  if (floating_) return value;
  // The largest positive sample is one step below full scale; a NaN fails
  // both comparisons and is written as silence.
  double low = fullScale_ > 0.0 ? -fullScale_ : -1.0;
  // In 16-bit, 1.0 scales to 32768 and is limited to 32767, while -1.0 becomes -32768 and passes
  // unchanged.
  double high = fullScale_ > 0.0 ? fullScale_ - 1.0 : 1.0;
  double scaled = fullScale_ > 0.0 ? value * fullScale_ : value;
  if (scaled >= low && scaled <= high) return scaled;
  if (scaled < low) return low;
  if (scaled > high) return high;
  return 0.0;
}

}  // namespace lumeta
