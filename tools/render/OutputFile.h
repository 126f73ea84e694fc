#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

#include "tools/render/FloatWavWriter.h"
#include "tools/render/SampleScale.h"

namespace lumeta {

// The rendered stereo file. It is written to a temporary file beside the
// output and moved into place only by Commit, so a failure never leaves a
// broken or half-overwritten file.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // format is a libsndfile container and sample format. False with a
  // one-line reason naming the output.
  bool Open(const std::string& path, int format, int sampleRate, std::string& error);
  // Interleaved stereo frames with full scale at 1.0.
  bool Write(const double* interleaved, sf_count_t frames);
  // Finishes the file and puts it in place; false with a reason when
  // anything since Open failed.
  bool Commit(std::string& error);

 private:
  void Discard();

  std::string path_;
  std::string temporary_;
  SNDFILE* file_ = nullptr;
  FloatWavWriter wav_;
  bool ownWav_ = false;
  bool open_ = false;
  bool failed_ = false;
  int writeError_ = 0;
  SampleScale scale_{0};
  std::vector<double> scaled_;
};

}  // namespace lumeta
