#pragma once

#include <string>

namespace lumeta {

// The renderer's own words for why a file could not be used. The system's
// and the audio library's texts are written for programmers ("System error
// : No such file or directory.") and often leave out which file they mean.
class FileError {
 public:
  // Why a file could not be opened for reading, from the errno of the call.
  static std::string ReadReason(int error);
  // Why a file could not be made or written in its folder.
  static std::string WriteReason(int error);
};

}  // namespace lumeta
