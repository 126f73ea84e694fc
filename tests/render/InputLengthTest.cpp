// A header whose length a streaming writer could not fill in is read to the
// end of the file with a notice; a finished header that promises more than
// the file holds still means a cut file.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

// Appends the lowest bytes of v, least significant first: 44100 is 0xAC44 and becomes 44 AC 00 00.
void Le(std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Tag(std::vector<unsigned char>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

// 16-bit stereo samples, distinct in every frame.
std::vector<unsigned char> Payload(std::size_t bytes) {
  std::vector<unsigned char> payload(bytes);
  // The first term alone repeats after 256 bytes, so i / 256 shifts each block: byte 0 is 0 and
  // byte 256 is 1. Samples read from a wrong offset therefore do not match.
  for (std::size_t i = 0; i < bytes; ++i) payload[i] = static_cast<unsigned char>((i * 37 + i / 256) & 0xFF);
  return payload;
}

// A 16-bit stereo WAV with whatever sizes its header claims.
std::vector<unsigned char> Wav(std::uint32_t riffSize, std::uint32_t dataSize,
                               const std::vector<unsigned char>& payload) {
  // Neither size is checked against the payload, so callers can make the header lie. The header
  // takes 44 bytes, and an honest file has a dataSize of the payload's length and a riffSize 36
  // above it.
  std::vector<unsigned char> b;
  Tag(b, "RIFF");
  Le(b, riffSize, 4);
  Tag(b, "WAVE");
  Tag(b, "fmt ");
  Le(b, 16, 4);
  Le(b, 1, 2);
  Le(b, 2, 2);
  Le(b, 44100, 4);
  Le(b, 44100 * 4, 4);
  Le(b, 4, 2);
  Le(b, 16, 2);
  Tag(b, "data");
  Le(b, dataSize, 4);
  for (unsigned char byte : payload) b.push_back(byte);
  return b;
}

// The same samples in an AIFF whose SSND chunk claims size.
std::vector<unsigned char> AiffWithSoundSize(const std::string& scratchName, std::uint32_t size,
                                             const std::vector<unsigned char>& payload) {
  // Lets libsndfile write a correct file first, then overwrites only the size field of the sound
  // chunk in the bytes read back.
  const std::string path = Scratch(scratchName);
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // An empty result stands for failure; the test asserts that the bytes are not empty before it
  // uses them.
  if (!f) return {};
  std::vector<short> samples(payload.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The payload is little-endian; as numbers the samples can be handed to the library, which
    // stores them big-endian in an AIFF.
    samples[i] = static_cast<short>(payload[2 * i] | (payload[2 * i + 1] << 8));
  }
  sf_writef_short(f, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  // Closing finishes the file on disk, so it has to come before the file is read back.
  sf_close(f);
  std::vector<unsigned char> bytes = Slurp(path);
  // The bound leaves room for the tag and the four size bytes after it, so the patch stays inside
  // the vector.
  for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
    if (std::memcmp(&bytes[i], "SSND", 4) == 0) {
      // AIFF sizes are big-endian, so k = 0 takes the top byte of size.
      for (int k = 0; k < 4; ++k) bytes[i + 4 + k] = static_cast<unsigned char>(size >> (24 - 8 * k));
      break;
    }
  }
  return bytes;
}

// Gives the payload as 32-bit integers, the scale on which ReadInts returns the output. A 16-bit
// -32768 becomes -32768 * 65536, the lowest int, so nothing overflows. The payload must hold at
// least 4 * frames bytes.
std::vector<int> PayloadSamples(const std::vector<unsigned char>& payload, std::size_t frames) {
  std::vector<int> samples(frames * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int>(static_cast<std::int16_t>(payload[2 * i] | (payload[2 * i + 1] << 8))) * 65536;
  }
  return samples;
}

TEST(RenderInputLength, OpenOrSlightlyLongDataSizesAreReadToTheEndWithANotice) {
  const std::size_t kFrames = 1000;
  const std::vector<unsigned char> payload = Payload(kFrames * 4);
  // A byte depends only on its index, so this begins with the same 4000 bytes as payload. The two
  // extra bytes are half a frame and must be dropped, which leaves the same 1000 frames to expect.
  std::vector<unsigned char> ragged = Payload(kFrames * 4 + 2);  // the stream stopped inside a frame
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* extension;
    const char* notice;
  };
  // 4000 bytes, so an honest RIFF size would be 4036.
  const std::uint32_t kWhole = static_cast<std::uint32_t>(payload.size());
  // The claims of 4001 and 4003 bytes still contain just 1000 whole frames of 4 bytes, so no
  // complete frame is missing and a notice is enough. One byte more would promise frame 1001,
  // which the next test treats as a cut file.
  const Case kCases[] = {
      {"streamed, both sizes open", Wav(0xFFFFFFFFu, 0xFFFFFFFFu, payload), "wav", "leaves the length open"},
      {"streamed, data size open", Wav(36 + kWhole, 0xFFFFFFFFu, payload), "wav", "leaves the length open"},
      {"streamed and stopped inside a frame", Wav(0xFFFFFFFFu, 0xFFFFFFFFu, ragged), "wav", "leaves the length open"},
      {"one byte past the end", Wav(36 + kWhole + 1, kWhole + 1, payload), "wav", "runs 1 byte past the end"},
      {"three bytes past the end", Wav(36 + kWhole + 3, kWhole + 3, payload), "wav", "runs 3 bytes past the end"},
      {"AIFF sound chunk open", AiffWithSoundSize("aiff-source.aiff", 0xFFFFFFFFu, payload), "aiff",
       "leaves the length open"},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    // Files are numbered because the row names contain spaces and commas.
    const std::string input = Scratch("length-" + std::to_string(n) + "." + c.extension);
    const std::string output = Scratch("length-out-" + std::to_string(n) + ".wav");
    ++n;
    Spit(input, c.bytes);
    // Mix 0 passes the input through unchanged, so the output can be compared with the payload
    // sample by sample.
    ASSERT_EQ(RunTool("--set Mix=0 " + input + " " + output), 0) << StderrText();
    // One line, even with --quiet: the user is told the length was not
    // checked against the header.
    std::string notice = StderrText();
    EXPECT_EQ(StderrLines(), 1) << notice;
    EXPECT_NE(notice.find("lumeta-render: note: " + input + ": "), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    EXPECT_NE(notice.find(std::to_string(kFrames) + " frames"), std::string::npos) << notice;
    SF_INFO info;
    std::vector<int> rendered = ReadInts(output, info);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(kFrames));
    // Compared inside EXPECT_TRUE so that a failure does not print two vectors of 2000 numbers.
    EXPECT_TRUE(rendered == PayloadSamples(payload, kFrames));
  }
}

TEST(RenderInputLength, FinishedHeadersThatPromiseMissingFramesStillMeanACutFile) {
  const std::vector<unsigned char> payload = Payload(4000);
  const std::uint32_t kWhole = static_cast<std::uint32_t>(payload.size());
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  // The first header claims 1001 frames where the file holds 1000. The second claims 4000 bytes
  // where 3999 are left: also one byte past the end, as in a row of the test above, but here that
  // byte belongs to the last promised frame.
  const Case kCases[] = {
      {"one frame missing", Wav(36 + kWhole + 4, kWhole + 4, payload)},
      {"one byte of the last frame missing",
       Wav(36 + kWhole, kWhole, std::vector<unsigned char>(payload.begin(), payload.end() - 1))},
  };
  // One path serves both rows because neither run may create it.
  const std::string output = Scratch("cut-out.wav");
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string input = Scratch("cut-" + std::to_string(n++) + ".wav");
    Spit(input, c.bytes);
    EXPECT_NE(RunTool(input + " " + output), 0);
    EXPECT_EQ(StderrLines(), 1);
    EXPECT_NE(LastError().find(input + " is cut short"), std::string::npos) << LastError();
    EXPECT_FALSE(Exists(output));
  }
}

}  // namespace

}  // namespace lumeta
