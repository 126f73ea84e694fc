// A floating-point WAV from the renderer has the header readers expect of
// one: WAVE_FORMAT_IEEE_FLOAT in an 18-byte 'fmt ' chunk, a 'fact' chunk
// with the frame count, then the samples, and nothing else.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

// Reads a little-endian number of up to four bytes. Bytes past the end count as zero, so a file
// cut short gives a failed comparison and not a read outside the vector. For example FA 0D 00 00
// gives 0x0DFA, which is 3578.
std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes && at + i < b.size(); ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

TEST(RenderFloatWavHeader, DemoHasTheGoldenHeader) {
  // No input is named, so the tool renders its demo: 0.01 s at 44100 Hz is 441 frames, and at 8
  // bytes a frame that is 3528 bytes of samples.
  ASSERT_EQ(RunTool("--seconds 0.01 " + Scratch("golden.wav")), 0) << LastError();
  std::vector<unsigned char> bytes = Slurp(Scratch("golden.wav"));
  // 441 stereo frames of 32-bit floats at 44100 Hz.
  const std::vector<unsigned char> kGolden = {
      'R',  'I',  'F',  'F',  0xFA, 0x0D, 0x00, 0x00,  // RIFF, 50 + 3528 bytes
      'W',  'A',  'V',  'E',                           //
      'f',  'm',  't',  ' ',  0x12, 0x00, 0x00, 0x00,  // 'fmt ', 18 bytes
      0x03, 0x00,                                      // WAVE_FORMAT_IEEE_FLOAT
      0x02, 0x00,                                      // 2 channels
      0x44, 0xAC, 0x00, 0x00,                          // 44100 Hz
      0x20, 0x62, 0x05, 0x00,                          // 352800 bytes a second
      0x08, 0x00,                                      // 8 bytes a frame
      0x20, 0x00,                                      // 32 bits a sample
      0x00, 0x00,                                      // no extra format bytes
      'f',  'a',  'c',  't',  0x04, 0x00, 0x00, 0x00,  // 'fact', 4 bytes
      0xB9, 0x01, 0x00, 0x00,                          // 441 frames
      'd',  'a',  't',  'a',  0xC8, 0x0D, 0x00, 0x00,  // 'data', 3528 bytes
  };
  // The header is 58 bytes, so the file has 3586, and the RIFF size is 8 less, 3578. Stopping here
  // on a mismatch keeps the iterator range below inside the file.
  ASSERT_EQ(bytes.size(), kGolden.size() + 3528);
  EXPECT_TRUE(std::vector<unsigned char>(bytes.begin(), bytes.begin() + kGolden.size()) == kGolden);
}

// Runs the tool once per row and walks the chunks of the result, checking their fields against the
// row and then their names and order.
TEST(RenderFloatWavHeader, EveryFloatWavHasOnlyFormatFactAndData) {
  WriteWav(Scratch("float-in.wav"), 1, SF_FORMAT_FLOAT, TestSignal(1000));
  WriteWav(Scratch("double-in.wav"), 2, SF_FORMAT_DOUBLE, TestSignal(2000));
  // The signal length counts samples over both channels: 1400 samples in stereo are the 700 frames
  // expected below.
  WriteWav(Scratch("pcm-in.wav"), 2, SF_FORMAT_PCM_24, TestSignal(1400));
  // The values describe the output, not the input: bits is the width of the floats written, and
  // the channel count is fixed at two, even for the mono input.
  struct Case {
    const char* name;
    std::string arguments;
    int rate;
    std::uint32_t frames;
    int bits;
  };
  // A double input keeps its 64 bits, while integer input turned to float by --float gets 32. The
  // demo row has 96000 * 0.05 = 4800 frames.
  const Case kCases[] = {
      {"demo at another rate", "--rate 96000 --seconds 0.05", 96000, 4800, 32},
      {"mono float input", Scratch("float-in.wav"), 48000, 1000, 32},
      {"double input", Scratch("double-in.wav"), 48000, 1000, 64},
      {"integer input with --float", "--float " + Scratch("pcm-in.wav"), 48000, 700, 32},
  };
  const std::string out = Scratch("float-out.wav");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RunTool(c.arguments + " " + out), 0) << LastError();
    std::vector<unsigned char> b = Slurp(out);
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
    std::vector<std::string> chunks;
    // Bytes in one stereo frame: 8 for 32-bit floats, 16 for 64-bit ones.
    const std::uint32_t block = 2 * c.bits / 8;
    // Each step needs a whole 8-byte chunk header. In a correct file at takes the values 12, 38
    // and 50, and the samples start at 58.
    for (std::size_t at = 12; at + 8 <= b.size();) {
      std::string id(b.begin() + at, b.begin() + at + 4);
      std::uint32_t size = Le(b, at + 4, 4);
      chunks.push_back(id);
      if (id == "fmt ") {
        EXPECT_EQ(size, 18u);
        EXPECT_EQ(Le(b, at + 8, 2), 3u);
        EXPECT_EQ(Le(b, at + 10, 2), 2u);
        EXPECT_EQ(Le(b, at + 12, 4), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(Le(b, at + 16, 4), static_cast<std::uint32_t>(c.rate) * block);
        EXPECT_EQ(Le(b, at + 20, 2), block);
        EXPECT_EQ(Le(b, at + 22, 2), static_cast<std::uint32_t>(c.bits));
        // The count of extra format bytes, the field that makes the chunk 18 bytes long where
        // plain PCM has 16.
        EXPECT_EQ(Le(b, at + 24, 2), 0u);
      } else if (id == "fact") {
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(Le(b, at + 8, 4), c.frames);
      } else if (id == "data") {
        EXPECT_EQ(size, c.frames * block);
        // The samples must end exactly where the file does, which rules out trailing bytes too few
        // to form another chunk.
        EXPECT_EQ(at + 8 + size, b.size());
      }
      // RIFF pads a chunk of odd size with one byte that its size does not count.
      at += 8 + size + (size & 1);
    }
    // libsndfile adds a PEAK chunk to float files by default; one would show up here as an extra
    // name.
    EXPECT_EQ(chunks, (std::vector<std::string>{"fmt ", "fact", "data"}));
    SF_INFO info;
    // Reading the file back through libsndfile checks the header with a parser other than the loop
    // above.
    std::vector<double> samples = ReadFile(out, info);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | (c.bits == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT));
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(c.frames));
  }
}

}  // namespace

}  // namespace lumeta
