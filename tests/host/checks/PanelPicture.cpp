/*
 * Pixel comparisons behind the editor checks, on pictures stored as one row-major vector. Compare
 * scans an area and returns what it found; ExpectSame and ExpectChangedIn turn such results into a
 * failure on the host context. The panel-sized functions index by kPanelWidth without looking at
 * the vector's size, so callers must pass full panel pictures, while ExpectSameSized tests the
 * sizes first.
 */
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

namespace {

// Right and bottom are exclusive: an area from 18 to 59 covers columns 18 to 58, as in Compare's
// loops.
bool Inside(const Area& a, int x, int y) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; }

// The first pixel that changed outside every one of the areas, or false.
bool ChangedOutside(const Picture& before, const Picture& after, const std::vector<Area>& areas, int& atX, int& atY) {
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * kPanelWidth + x;
      if (before[i] == after[i]) continue;
      bool expected = false;
      // Areas may overlap; one that holds the pixel is enough to excuse it.
      for (const Area& a : areas) expected = expected || Inside(a, x, y);
      if (expected) continue;
      atX = x;
      atY = y;
      return true;
    }
  }
  return false;
}

}  // namespace

Difference Compare(const Picture& got, const Picture& want, const Area& area) {
  Difference d;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      std::uint32_t g = got[static_cast<std::size_t>(y) * kPanelWidth + x];
      std::uint32_t w = want[static_cast<std::size_t>(y) * kPanelWidth + x];
      if (g == w) continue;
      // Counts every differing pixel but keeps position and colours of the first in row order.
      if (d.count++ == 0) {
        d.x = x;
        d.y = y;
        d.got = g;
        d.want = w;
      }
    }
  }
  return d;
}

void ExpectSame(HostContext& host, const char* what, const Picture& got, const Picture& want) {
  Difference d = Compare(got, want);
  if (d.count == 0) return;
  host.Fail("%s: %d pixels differ, first at %d,%d: 0x%06X instead of 0x%06X", what, d.count, d.x, d.y,
            static_cast<unsigned>(d.got), static_cast<unsigned>(d.want));
}

void ExpectSameSized(HostContext& host, const char* what, const Picture& got, const Picture& want, int width,
                     int height) {
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (got.size() != size || want.size() != size) {
    host.Fail("%s: %u and %u pixels, not %dx%d", what, static_cast<unsigned>(got.size()),
              static_cast<unsigned>(want.size()), width, height);
    return;
  }
  int count = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The count rises only for a differing pixel, because && skips the increment when the two are
    // equal.
    if (got[i] != want[i] && count++ == 0) first = i;
  }
  if (count == 0) return;
  // The index is turned back into a position: at width 848, index 1700 is x 4, y 2.
  host.Fail("%s: %d of %dx%d pixels differ, first at %d,%d: 0x%06X instead of 0x%06X", what, count, width, height,
            static_cast<int>(first % static_cast<std::size_t>(width)),
            static_cast<int>(first / static_cast<std::size_t>(width)), static_cast<unsigned>(got[first]),
            static_cast<unsigned>(want[first]));
}

void ExpectChangedIn(HostContext& host, const char* what, const Picture& before, const Picture& after,
                     const std::vector<Area>& areas) {
  for (const Area& a : areas) {
    // An area passes with a single changed pixel, and each unchanged one is reported by name.
    if (Compare(after, before, a).count == 0) host.Fail("%s: the %s did not change", what, a.name);
  }
  int x = 0, y = 0;
  if (ChangedOutside(before, after, areas, x, y)) host.Fail("%s: pixel %d,%d changed as well", what, x, y);
}

int DistinctColours(const Picture& picture) {
  std::vector<std::uint32_t> seen;
  for (std::uint32_t p : picture) {
    bool known = false;
    for (std::uint32_t s : seen) known = known || s == p;
    if (!known) seen.push_back(p);
    // Stopping at 64 bounds the linear search, so a result of 64 means at least that many.
    if (seen.size() >= 64) break;
  }
  return static_cast<int>(seen.size());
}

}  // namespace lumeta
