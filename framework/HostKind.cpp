#include "framework/HostKind.h"

#include <cstdint>
#include <cstring>

namespace lumeta {

namespace {
struct HostEntry {
  const char* text;
  HostKind kind;
};

// Searched in this order; the first text found wins, so "cubase" beats
// "nuendo" in a text holding both.
constexpr HostEntry kHosts[] = {
    {"cubase", HostCubase},
    {"reaper", HostReaper},
    {"nuendo", HostNuendo},
    {"cakewalk", HostCakewalk},
    {"samplitude", HostSamplitude},
    {"fruity", HostFruity},
    {"live", HostLive},
    {"melodyne", HostMelodyne},
    {"vstmanlib", HostVstManLib},
    {"aulab", HostAuLab},
    {"garageband", HostGarageBand},
    {"forte", HostForte},
    {"chainer", HostChainer},
    {"audition", HostAudition},
    {"orion", HostOrion},
    {"sawstudio", HostSawStudio},
    {"logic", HostLogic},
    {"digital", HostDigital},
    {"audiomulch", HostAudioMulch},
    {"presonus", HostPreSonus},
    {"vst3plugintesthost", HostVst3TestHost},
    {"protools", HostProTools},
    {"ardour", HostArdour},
    {"standalone", HostStandalone},
};
}  // namespace

HostKind IdentifyHost(const char* productText) noexcept {
  if (!productText) return HostUnknown;
  char lower[256];
  std::size_t n = 0;
  for (; n < 255 && productText[n] != '\0'; ++n) {
    char c = productText[n];
    lower[n] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower[n] = '\0';
  for (const HostEntry& entry : kHosts) {
    if (std::strstr(lower, entry.text)) return entry.kind;
  }
  return HostUnknown;
}

std::int32_t PackDecimalVersion(std::int32_t v) noexcept {
  // A major above 32767 (v from 327,680,000) does not fit the packed form:
  // such a version is pinned to the largest packed value instead of
  // overflowing, and a negative one, which no real host sends, counts as 0.
  if (v <= 0) return 0;
  std::int64_t packed = static_cast<std::int64_t>(v / 10000) * 65536 + ((v % 10000) / 100) * 256 + (v % 100);
  return packed > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(packed);
}

}  // namespace lumeta
