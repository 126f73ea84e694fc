#include "tools/render/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tools/render/FileError.h"

namespace lumeta {

namespace {

// What writers that cannot seek back to the header leave as the data size.
constexpr unsigned long long kOpenLength = 0xFFFFFFFFull;

// One "data : <promised> (should be <present>)" line of libsndfile's log
// ("SSND" for AIFF, whose count includes 8 bytes of offset and block size).
// libsndfile quietly shortens a chunk that promises more bytes than the
// file holds, and notes it only there.
struct ShortChunk {
  bool found = false;
  unsigned long long promised = 0;
  unsigned long long present = 0;
  unsigned long long headerBytes = 0;
};

ShortChunk FindShortChunk(SNDFILE* file) {
  ShortChunk chunk;
  char log[8192] = "";
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  for (const char* line = log; *line;) {
    const char* end = std::strchr(line, '\n');
    std::string text(line, end ? static_cast<std::size_t>(end - line) : std::strlen(line));
    std::size_t first = text.find_first_not_of(' ');
    bool data = first != std::string::npos && text.compare(first, 4, "data") == 0;
    bool ssnd = first != std::string::npos && text.compare(first, 4, "SSND") == 0;
    std::size_t should = text.find("(should be");
    std::size_t colon = text.find(':');
    if ((data || ssnd) && should != std::string::npos && colon != std::string::npos && colon < should) {
      chunk.found = true;
      chunk.promised = std::strtoull(text.c_str() + colon + 1, nullptr, 10);
      chunk.present = std::strtoull(text.c_str() + should + 10, nullptr, 10);
      chunk.headerBytes = ssnd ? 8 : 0;
      return chunk;
    }
    if (!end) break;
    line = end + 1;
  }
  return chunk;
}

std::string Plural(unsigned long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// libsndfile's error numbers beyond the four public ones name particular
// faults of a header ("Short 'fmt ' chunk", "No 'data' chunk marker").
std::string OpenReason(int code, int systemError) {
  switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT:
      return "it is not an audio file of a kind that can be read (WAV, FLAC or AIFF)";
    case SF_ERR_SYSTEM:
      return FileError::ReadReason(systemError);
    case SF_ERR_UNSUPPORTED_ENCODING:
      return "its samples are in an encoding that cannot be read";
    default:
      return "its header is damaged or cut short";
  }
}

}  // namespace

InputFile::~InputFile() {
  if (file_) sf_close(file_);
}

bool InputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  // The file is opened here and handed to libsndfile, so that the reason
  // for a failure is the system's and the checks see the file it reads.
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = "cannot read " + path + ": " + FileError::ReadReason(errno);
    return false;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    error = "cannot read " + path + ": " + FileError::ReadReason(errno);
    close(descriptor);
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    error = "cannot read " + path + ": " + FileError::ReadReason(EISDIR);
    close(descriptor);
    return false;
  }
  if (S_ISREG(status.st_mode) && status.st_size == 0) {
    error = "cannot read " + path + ": it is empty";
    close(descriptor);
    return false;
  }
  errno = 0;
  file_ = sf_open_fd(descriptor, SFM_READ, &info_, SF_TRUE);
  if (!file_) {
    int systemError = errno;
    error = "cannot read " + path + ": " + OpenReason(sf_error(nullptr), systemError);
    return false;
  }
  scale_ = SampleScale(info_.format);
  if (scale_.Unnormalized()) sf_command(file_, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  return CheckLength(error);
}

bool InputFile::CheckLength(std::string& error) {
  ShortChunk chunk = FindShortChunk(file_);
  if (!chunk.found) return true;
  if (chunk.promised == kOpenLength) {
    notice_ = path_ +
              ": its header leaves the length open (as streaming writers do); reading to the end of the file, " +
              Plural(static_cast<unsigned long long>(info_.frames), "frame", "frames");
    return true;
  }
  // A size that runs past the end only within the last frame (a writer that
  // counted a pad byte it never wrote) loses no sample.
  unsigned long long frameBytes =
      static_cast<unsigned long long>(scale_.SampleBytes()) * static_cast<unsigned long long>(info_.channels);
  if (frameBytes > 0 && chunk.promised >= chunk.headerBytes && chunk.present >= chunk.headerBytes &&
      (chunk.promised - chunk.headerBytes) / frameBytes == (chunk.present - chunk.headerBytes) / frameBytes) {
    notice_ = path_ + ": its data size runs " + Plural(chunk.promised - chunk.present, "byte", "bytes") +
              " past the end of the file, short of a whole frame; reading all " +
              Plural(static_cast<unsigned long long>(info_.frames), "frame", "frames");
    return true;
  }
  error = path_ + " is cut short: its header promises more audio than the file holds";
  return false;
}

sf_count_t InputFile::Read(double* interleaved, sf_count_t frames) {
  sf_count_t n = sf_readf_double(file_, interleaved, frames);
  if (scale_.Unnormalized()) {
    for (sf_count_t i = 0; i < n * info_.channels; ++i) interleaved[i] = scale_.ToUnit(interleaved[i]);
  }
  return n;
}

std::string InputFile::Problem(sf_count_t framesRead) const {
  // A decoder error and a short read both mean the input is damaged; the
  // frame count is checked when the format states one (FLAC does).
  bool shortRead = info_.frames > 0 && info_.frames < SF_COUNT_MAX && framesRead < info_.frames;
  if (sf_error(file_) == SF_ERR_NO_ERROR && !shortRead) return "";
  return path_ + " is damaged or cut short: read " + std::to_string(framesRead) + " of " +
         std::to_string(info_.frames) + " frames";
}

}  // namespace lumeta
