#pragma once

#include <cstddef>
#include <cstring>

namespace lumeta {

// A fixed text field: at most Capacity characters plus the terminator.
// Longer texts are cut. Capacities used: 127 for effect, product and maker
// names, 31 for parameter names and labels, 255 for program names.
template <std::size_t Capacity>
class FixedText {
 public:
  FixedText() noexcept { text_[0] = '\0'; }
  explicit FixedText(const char* text) noexcept { Set(text); }

  void Set(const char* text) noexcept {
    std::size_t n = 0;
    if (text) {
      while (n < Capacity && text[n] != '\0') ++n;
      std::memcpy(text_, text, n);
    }
    text_[n] = '\0';
  }

  const char* Get() const noexcept { return text_; }

 private:
  char text_[Capacity + 1];
};

// Copies text into a caller's buffer of bufferSize bytes (terminator
// included), cutting it when it does not fit. Nothing is written when the
// buffer is null or has no room.
inline void CopyTextBounded(char* buffer, std::size_t bufferSize, const char* text) noexcept {
  if (!buffer || bufferSize == 0) return;
  std::size_t n = 0;
  if (text) {
    while (n + 1 < bufferSize && text[n] != '\0') ++n;
    std::memcpy(buffer, text, n);
  }
  buffer[n] = '\0';
}

}  // namespace lumeta
