/*
 * Turns PNG bytes in memory into a 32-bit picture by way of libpng, and can read the size alone
 * without libpng. The decoder feeds libpng through a bounded memory reader, has it convert the
 * supported layouts to four bytes per pixel, and lets it write straight into the rows of a new
 * bitmap. Errors leave libpng by a long jump, so the outer function does the releasing from a
 * record that it owns.
 */
#include "kit/KitPng.h"

#include "kit/KitLimits.h"

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace lumeta {

namespace {

// position never exceeds size; the bounds check in ReadFromMemory depends on that.
struct MemoryReader {
  const unsigned char* data;
  std::size_t size;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with what is left cannot wrap, as position + count might. png_error does not return:
  // it ends in the jump back to DecodeInto.
  if (count > reader->size - reader->position) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->position, count);
  reader->position += count;
}

// libpng's default handlers print; a plug-in must stay silent.
void FailQuietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarnQuietly(png_structp, png_const_charp) {}

// Everything libpng may jump out of lives here, with no object that needs
// a destructor; what must be released after a jump is kept in the state
// record, which outlives the jump.
struct DecodeState {
  png_structp png;
  png_infop info;
  KitMemBitmap* bitmap;
  png_bytep* rows;
};

bool DecodeInto(DecodeState* state, MemoryReader* reader) {
  png_structp png = state->png;
  png_infop info = state->info;
  // Any later libpng error resumes here with a nonzero result. The caller then releases whatever
  // the state record holds by that time.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, ReadFromMemory);
  // With these limits libpng itself rejects an oversized header while reading it, before any
  // picture memory is requested.
  png_set_user_limits(png, kKitMaxSide, kKitMaxSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  if (!KitSizeAllowed(static_cast<int>(width), static_cast<int>(height))) return false;
  // Palette entries become RGB, grey below 8 bits becomes 8 bits, and a transparency chunk becomes
  // an alpha channel.
  png_set_expand(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // Adds a byte only where there is no alpha channel; 0xFF after B, G, R makes those pixels
  // opaque.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The rows are written directly into a bitmap without padding, so a row must be exactly 4 bytes
  // per pixel: 400 bytes for 100 pixels. A longer one would run into the next row and past the end
  // of the last.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
  state->bitmap = KitMemBitmap::Create(static_cast<int>(width), static_cast<int>(height));
  if (!state->bitmap) return false;
  state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!state->rows) return false;
  for (png_uint_32 y = 0; y < height; ++y) {
    state->rows[y] = reinterpret_cast<png_bytep>(state->bitmap->Row(static_cast<int>(y)));
  }
  png_read_image(png, state->rows);
  return true;
}

}  // namespace

namespace {
std::uint32_t BigEndian32(const unsigned char* bytes) noexcept {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}
}  // namespace

bool KitReadPngSize(const unsigned char* data, std::size_t size, int& width, int& height) noexcept {
  // The signature (8 bytes), then the first chunk, which must be IHDR: its
  // length (13), its type, and the width and height as big-endian words,
  // as the PNG format (ISO/IEC 15948) lays out its IHDR chunk.
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes cover the signature (8), the chunk length (4), its type (4), the width (4) and the
  // height (4), so the reads below stay inside the data.
  if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0) return false;
  if (BigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t w = BigEndian32(data + 16);
  const std::uint32_t h = BigEndian32(data + 20);
  // Compared while still unsigned, so the casts that follow fit in an int. A zero side is left to
  // KitSizeAllowed.
  if (w > static_cast<std::uint32_t>(kKitMaxSide) || h > static_cast<std::uint32_t>(kKitMaxSide)) return false;
  if (!KitSizeAllowed(static_cast<int>(w), static_cast<int>(h))) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

KitMemBitmap* KitDecodePng(const unsigned char* data, std::size_t size) noexcept {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
  DecodeState state = {nullptr, nullptr, nullptr, nullptr};
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailQuietly, WarnQuietly);
  if (!state.png) return nullptr;
  state.info = png_create_info_struct(state.png);
  if (!state.info) {
    png_destroy_read_struct(&state.png, nullptr, nullptr);
    return nullptr;
  }
  MemoryReader reader = {data, size, 0};
  bool decoded = DecodeInto(&state, &reader);
  // Destroying the libpng records leaves the row table and the bitmap alone; those were allocated
  // here and are released separately.
  png_destroy_read_struct(&state.png, &state.info, nullptr);
  std::free(state.rows);
  if (!decoded) {
    // After a failure the bitmap may be partly filled, or null if decoding stopped before it was
    // made; delete accepts both.
    delete state.bitmap;
    return nullptr;
  }
  return state.bitmap;
}

}  // namespace lumeta
