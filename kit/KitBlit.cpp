/*
 * Copies or blends a rectangle of pixels from one bitmap to another. A request is first checked
 * and then clipped to a span that lies inside both bitmaps, after which the rows are handled one
 * by one with no further bounds checks. Copy mode moves whole rows as they are. Alpha mode works
 * in integer steps of 1/256, with the caller's weight turned into that scale once per blit.
 */
#include "kit/KitBlit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace lumeta {

namespace {

// The visible part of a blit after clipping, in both bitmaps' pixels.
struct Span {
  int sourceX;
  int sourceY;
  int destX;
  int destY;
  int width;
  int height;
};

// Works in 64 bits so that extreme coordinates from a caller cannot wrap.
bool ClipSpan(const KitBitmap& destination, const KitBitmap& source, int destX, int destY, const KitRect& r,
              Span* span) noexcept {
  // The source edges are cut first because that can move dx and dy, which the destination cuts
  // then read. With left = -5 and destX = 0, the span starts at source column 0 and destination
  // column 5.
  long long sl = r.left, st = r.top, sr = r.right, sb = r.bottom;
  long long dx = destX, dy = destY;
  if (sl < 0) {
    dx -= sl;
    sl = 0;
  }
  if (st < 0) {
    dy -= st;
    st = 0;
  }
  if (sr > source.Width()) sr = source.Width();
  if (sb > source.Height()) sb = source.Height();
  if (dx < 0) {
    // dx is negative here, so this moves the source start to the right: destX = -10 with source
    // columns 0 to 50 leaves columns 10 to 50 at destination column 0.
    sl -= dx;
    dx = 0;
  }
  if (dy < 0) {
    st -= dy;
    dy = 0;
  }
  // Beyond the right edge the remaining room is negative, which puts sr below sl, so the test for
  // an empty span catches that case too.
  if (sr - sl > destination.Width() - dx) sr = sl + (destination.Width() - dx);
  if (sb - st > destination.Height() - dy) sb = st + (destination.Height() - dy);
  if (sr <= sl || sb <= st) return false;
  span->sourceX = static_cast<int>(sl);
  span->sourceY = static_cast<int>(st);
  span->destX = static_cast<int>(dx);
  span->destY = static_cast<int>(dy);
  span->width = static_cast<int>(sr - sl);
  span->height = static_cast<int>(sb - st);
  return true;
}

inline std::uint32_t Mix(std::uint32_t d, std::uint32_t s, std::uint32_t f, int shift) noexcept {
  std::uint32_t dc = (d >> shift) & 0xFFu;
  std::uint32_t sc = (s >> shift) & 0xFFu;
  // Adding 128 rounds to nearest: from 0 toward 255 with f = 128 this gives (32640 + 128) >> 8 =
  // 128. The result is shifted back into place so that the caller can join the channels with OR.
  return ((dc * (256u - f) + sc * f + 128u) >> 8) << shift;
}

// f is the share of the source in 1/256 (0..256): source alpha x weight,
// rounded, so that alpha 255 at weight 1 gives exactly 256 (a replacement).
void BlendRow(std::uint32_t* d, const std::uint32_t* s, int count, std::uint32_t weight256) noexcept {
  for (int i = 0; i < count; ++i) {
    std::uint32_t sp = s[i];
    std::uint32_t alpha = sp >> 24;
    if (alpha == 0) continue;
    std::uint32_t f = (alpha * weight256 + 127u) / 255u;
    // A faint pixel can round to no share at all: alpha 1 at weight 64 gives 191 / 255 = 0.
    if (f == 0) continue;
    if (f == 256u) {
      d[i] = sp;
      continue;
    }
    std::uint32_t dp = d[i];
    // With da = 128 and f = 128 the new alpha is 128 + ((127 * 128 + 128) >> 8) = 192. It cannot
    // pass 255, since at most the missing part is added.
    std::uint32_t da = dp >> 24;
    // The destination's coverage grows like paint laid over it.
    std::uint32_t outAlpha = da + (((255u - da) * f + 128u) >> 8);
    d[i] = (outAlpha << 24) | Mix(dp, sp, f, 16) | Mix(dp, sp, f, 8) | Mix(dp, sp, f, 0);
  }
}

}  // namespace

bool KitBlit(KitBitmap* destination, const KitBitmap* source, int destX, int destY, const KitRect& sourceRect,
             float weight, KitBlitMode mode) noexcept {
  // A bitmap can have a size and still no pixels, so the pointers are tested before Row computes
  // from them.
  if (!destination || !source || !destination->Pixels() || !source->Pixels()) return false;
  if (mode != KitBlitMode::Copy && mode != KitBlitMode::Alpha) return false;
  // Written as a negated comparison because NaN fails every ordering test and so ends up here as
  // well.
  if (!(weight > 0.0f)) return true;
  Span span;
  if (!ClipSpan(*destination, *source, destX, destY, sourceRect, &span)) return true;
  // Only Alpha mode uses this value; Copy replaces pixels at full strength for any positive
  // weight. A weight below about 0.002 rounds to 0, and BlendRow then changes nothing.
  std::uint32_t weight256 = weight >= 1.0f ? 256u : static_cast<std::uint32_t>(std::lround(weight * 256.0f));
  for (int y = 0; y < span.height; ++y) {
    std::uint32_t* d = destination->Row(span.destY + y) + span.destX;
    const std::uint32_t* s = source->Row(span.sourceY + y) + span.sourceX;
    if (mode == KitBlitMode::Copy) {
      std::memcpy(d, s, static_cast<std::size_t>(span.width) * sizeof(std::uint32_t));
    } else {
      BlendRow(d, s, span.width, weight256);
    }
  }
  return true;
}

}  // namespace lumeta
