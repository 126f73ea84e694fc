/*
 * Runs the renderer through the shell and reads back what it leaves behind, so that tests can
 * judge it by exit status, standard error and files. Paths lie in one scratch folder per process.
 * RunCommand, and RunTool through it, overwrites stderr.txt there, so LastError, StderrText and
 * StderrLines tell of the latest such run and must be called before the next one.
 */
#include "tests/render/RenderToolRun.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumeta {

namespace {

constexpr uid_t kNobody = 65534;

// A process ended by a signal gives -1, so a crash is not taken for an exit status.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string Scratch(const std::string& name) {
  // Made on the first call and kept for the process, so a name gives the same path each time.
  // mkdtemp makes the folder with mode 0700, open to its owner only.
  static const std::string dir = [] {
    char pattern[] = "/tmp/lumeta-render-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

int RunCommand(const std::string& command) {
  std::string line = command + " 2>" + Scratch("stderr.txt");
  return ExitStatus(std::system(line.c_str()));
}

int RunTool(const std::string& arguments) {
  return RunCommand(std::string(LUMETA_RENDER_TOOL) + " --quiet " + arguments);
}

int RunCommandUnprivileged(const std::string& command, const std::string& errorFile) {
  std::string line = command + " 2>" + errorFile;
  if (geteuid() != 0) return ExitStatus(std::system(line.c_str()));
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Groups go first and the user last: once setuid has given up root, the other two calls are no
    // longer permitted.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(126);
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return ExitStatus(status);
}

std::string LastError() {
  std::FILE* f = std::fopen(Scratch("stderr.txt").c_str(), "r");
  if (!f) return "";
  // Holds the first line only, at most 1023 characters, with its newline.
  char line[1024] = "";
  if (!std::fgets(line, sizeof line, f)) line[0] = '\0';
  std::fclose(f);
  return line;
}

std::string StderrText() {
  std::vector<unsigned char> text = Slurp(Scratch("stderr.txt"));
  return std::string(text.begin(), text.end());
}

int StderrLines() {
  int lines = 0;
  for (char c : StderrText()) lines += c == '\n';
  return lines;
}

std::vector<unsigned char> Slurp(const std::string& path) {
  std::vector<unsigned char> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  // An int, so that the byte 0xFF stays distinct from EOF.
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  return bytes;
}

void Spit(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    ADD_FAILURE() << "cannot write the fixture " << path;
    return;
  }
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void WriteWav(const std::string& path, int channels, int format, const std::vector<double>& interleaved) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    ADD_FAILURE() << "cannot write the fixture " << path;
    return;
  }
  // The count is in frames, not samples: 2000 values on 2 channels are 1000 frames.
  sf_writef_double(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
  sf_close(f);
}

std::vector<double> ReadFile(const std::string& path, SF_INFO& info) {
  // sf_open wants format 0 when reading, whatever the caller's info held.
  info = SF_INFO{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<double> data(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_double(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

std::vector<int> ReadInts(const std::string& path, SF_INFO& info) {
  info = SF_INFO{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<int> data(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_int(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

std::vector<double> TestSignal(int frames) {
  std::vector<double> mono(frames);
  // The two amplitudes add up to 0.6 at most, so integer formats do not clip the signal.
  for (int i = 0; i < frames; ++i) mono[i] = 0.4 * std::sin(0.05 * i) + 0.2 * std::sin(0.31 * i);
  return mono;
}

}  // namespace lumeta
