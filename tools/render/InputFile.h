#pragma once

#include <sndfile.h>

#include <string>

#include "tools/render/SampleScale.h"

namespace lumeta {

// The audio file being rendered, read in the plug-in's units.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False with a one-line reason that names the file when it cannot be
  // read, is not audio, or is cut short.
  bool Open(const std::string& path, std::string& error);
  const SF_INFO& Info() const { return info_; }
  // A line for the user when the header's length was not taken as it
  // stands (a streaming writer's placeholder); "" otherwise.
  const std::string& Notice() const { return notice_; }

  // Up to frames interleaved frames with full scale at 1.0; 0 at the end.
  sf_count_t Read(double* interleaved, sf_count_t frames);
  // After the last Read: "" when everything the file promised was read,
  // else a line naming the file.
  std::string Problem(sf_count_t framesRead) const;

 private:
  bool CheckLength(std::string& error);

  std::string path_;
  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
  SampleScale scale_{0};
  std::string notice_;
};

}  // namespace lumeta
