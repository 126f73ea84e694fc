/*
 * Writes a stereo render to a temporary path, the requested one plus ".part" and the process id,
 * and renames it once all samples are written and the file is closed. Float and double WAV go
 * through wav_, other formats through libsndfile, and ownWav_ selects the branch in each later
 * step. Calls run Open, Write per chunk, then Commit. Without a successful Commit, Discard closes
 * the writer and removes the temporary file.
 */
#include "tools/render/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tools/render/FileError.h"

namespace lumeta {

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, int format, int sampleRate, std::string& error) {
  path_ = path;
  struct stat status;
  // A folder is refused here because creating the temporary file beside it could succeed, and only
  // the rename after the whole render would fail.
  if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    error = "cannot write " + path + ": " + FileError::WriteReason(EISDIR);
    return false;
  }
  // Staying in the output's folder keeps the rename within one file system, and the process id
  // keeps two renders to one output apart.
  temporary_ = path + ".part" + std::to_string(static_cast<long>(getpid()));
  int descriptor = open(temporary_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    error = "cannot write " + path + ": " + FileError::WriteReason(errno);
    return false;
  }
  open_ = true;
  scale_ = SampleScale(format);
  int subtype = format & SF_FORMAT_SUBMASK;
  ownWav_ =
      (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && (subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE);
  if (ownWav_) {
    if (!wav_.Open(descriptor, sampleRate, 2, subtype == SF_FORMAT_DOUBLE ? 8 : 4)) {
      error = "cannot write " + path + ": " + FileError::WriteReason(wav_.Error());
      Discard();
      return false;
    }
    return true;
  }
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = format;
  errno = 0;
  file_ = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
  if (!file_) {
    // libsndfile has closed the descriptor it was given.
    int systemError = errno;
    error = "cannot write " + path + ": " +
            (sf_error(nullptr) == SF_ERR_SYSTEM ? FileError::WriteReason(systemError)
                                                : std::string("this sample format cannot be written to it"));
    Discard();
    return false;
  }
  if (scale_.Unnormalized()) sf_command(file_, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  return true;
}

bool OutputFile::Write(const double* interleaved, sf_count_t frames) {
  // After one failed write the rest are refused, so writeError_ keeps the first cause.
  if (failed_) return false;
  bool ok = false;
  errno = 0;
  if (ownWav_) {
    ok = wav_.Write(interleaved, frames);
    if (!ok) writeError_ = wav_.Error();
  } else {
    scaled_.resize(static_cast<std::size_t>(frames) * 2);
    for (std::size_t i = 0; i < scaled_.size(); ++i) scaled_[i] = scale_.FromUnit(interleaved[i]);
    ok = sf_writef_double(file_, scaled_.data(), frames) == frames;
    if (!ok) writeError_ = errno;
  }
  failed_ = !ok;
  return ok;
}

bool OutputFile::Commit(std::string& error) {
  bool closed = true;
  errno = 0;
  if (ownWav_) {
    closed = wav_.Close();
    if (!closed && !failed_) writeError_ = wav_.Error();
  } else if (file_) {
    closed = sf_close(file_) == 0;
    if (!closed && !failed_) writeError_ = errno;
    file_ = nullptr;
  }
  if (failed_ || !closed) {
    if (ownWav_ && writeError_ == 0) {
      error = "writing " + path_ + " failed: a WAV file holds at most 4 GiB of audio";
    } else {
      error = "writing " + path_ + " failed" + (writeError_ ? ": " + FileError::WriteReason(writeError_) : "");
    }
    Discard();
    return false;
  }
  // The rename replaces an existing output in one step; until then the old file is untouched.
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + path_ + ": " + FileError::WriteReason(errno);
    Discard();
    return false;
  }
  open_ = false;
  return true;
}

void OutputFile::Discard() {
  if (file_) sf_close(file_);
  file_ = nullptr;
  // This also runs from the destructor after Commit has closed wav_, so Close must accept a second
  // call.
  if (ownWav_) wav_.Close();
  if (open_) std::remove(temporary_.c_str());
  open_ = false;
}

}  // namespace lumeta
