#pragma once

// Audio channels as a host allocates them, each framed by guard samples
// of a pattern no plug-in writes, so that a check proves nothing was
// written outside the frames it handed over. The pointer table is framed
// the same way.

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumeta {

template <typename Sample>
class GuardedChannels {
 public:
  static constexpr int kGuard = 64;

  GuardedChannels(int channels, int frames) : channels_(channels), frames_(frames) {
    std::size_t stride = static_cast<std::size_t>(frames) + 2 * kGuard;
    storage_.assign(stride * static_cast<std::size_t>(channels), Guard());
    pointers_.assign(static_cast<std::size_t>(channels) + 2 * kGuard, nullptr);
    for (int c = 0; c < channels; ++c) pointers_[kGuard + c] = &storage_[stride * c + kGuard];
    pointerCopy_ = pointers_;
  }

  // A guard value: a quiet NaN with a payload arithmetic never makes.
  static Sample Guard() {
    Sample s;
    if (sizeof(Sample) == 4) {
      std::uint32_t bits = 0x7FC5A5A5u;
      std::memcpy(&s, &bits, 4);
    } else {
      std::uint64_t bits = 0x7FF8A5A5A5A5A5A5ull;
      std::memcpy(&s, &bits, 8);
    }
    return s;
  }

  int Frames() const { return frames_; }
  // Puts back channel pointers a check spoilt on purpose.
  void RestorePointers() { pointers_ = pointerCopy_; }
  Sample** Pointers() { return &pointers_[kGuard]; }
  Sample* Channel(int c) { return pointers_[kGuard + c]; }
  const Sample* Channel(int c) const { return pointerCopy_[kGuard + c]; }

  void Fill(int c, const std::vector<double>& values) {
    for (int i = 0; i < frames_; ++i) Channel(c)[i] = static_cast<Sample>(values[static_cast<std::size_t>(i)]);
  }
  void FillAll(Sample value) {
    for (int c = 0; c < channels_; ++c) {
      for (int i = 0; i < frames_; ++i) Channel(c)[i] = value;
    }
  }
  std::vector<Sample> Copy(int c) const { return std::vector<Sample>(Channel(c), Channel(c) + frames_); }

  // Every guard sample and the pointer table as they were made.
  bool GuardsIntact() const {
    if (pointers_ != pointerCopy_) return false;
    std::size_t stride = static_cast<std::size_t>(frames_) + 2 * kGuard;
    Sample guard = Guard();
    for (int c = 0; c < channels_; ++c) {
      const Sample* base = &storage_[stride * c];
      for (int i = 0; i < kGuard; ++i) {
        if (std::memcmp(&base[i], &guard, sizeof guard) != 0) return false;
        if (std::memcmp(&base[kGuard + frames_ + i], &guard, sizeof guard) != 0) return false;
      }
    }
    return true;
  }
  // Every frame of every channel still holds the guard value: untouched.
  bool Untouched() const {
    Sample guard = Guard();
    for (int c = 0; c < channels_; ++c) {
      for (int i = 0; i < frames_; ++i) {
        if (std::memcmp(&Channel(c)[i], &guard, sizeof guard) != 0) return false;
      }
    }
    return true;
  }
  void Reset() {
    for (int c = 0; c < channels_; ++c) {
      for (int i = 0; i < frames_; ++i) Channel(c)[i] = Guard();
    }
  }

 private:
  int channels_;
  int frames_;
  std::vector<Sample> storage_;
  std::vector<Sample*> pointers_;
  std::vector<Sample*> pointerCopy_;
};

}  // namespace lumeta
