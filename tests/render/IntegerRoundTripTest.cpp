// Integer files pass through the renderer with every bit intact when the
// plug-in passes its input unchanged (Mix 0), and its loudest samples land
// on full scale.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

// bits must agree with the subtype in format, since the sample range and the scaling to 32 bits
// are worked out from it. The name goes into the failure trace and the file names, so it has to be
// unique.
struct Format {
  const char* name;
  const char* extension;
  int format;
  int bits;
};

// WAV stores 8-bit samples unsigned, AIFF and FLAC signed, hence the different subtypes at the
// same width.
const Format kIntegerFormats[] = {
    {"8-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8},
    {"16-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16},
    {"24-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24},
    {"32-bit WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32},
    {"8-bit AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 8},
    {"16-bit AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 16},
    {"24-bit AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24},
    {"32-bit AIFF", "aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_32, 32},
    {"8-bit FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_S8, 8},
    {"16-bit FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16},
    {"24-bit FLAC", "flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24},
};

// Spaces become underscores because paths are joined into a command line with spaces between
// arguments: "exact-in" and "16-bit WAV" give exact-in-16-bit_WAV.wav.
std::string FileName(const Format& format, const char* what) {
  std::string name = std::string(what) + "-" + format.name + "." + format.extension;
  for (char& c : name) c = c == ' ' ? '_' : c;
  return Scratch(name);
}

// Samples at the edges of the format's range, around half scale (where
// libsndfile's two factors start to disagree by a step), small ones and a
// spread over the whole range, as the format's integers.
std::vector<std::int64_t> EdgeSamples(int bits, int count) {
  // For 16 bits top is 32767, bottom -32768 and half 16384. The 64-bit type leaves room for top +
  // 1 when the format has 32 bits.
  const std::int64_t top = (std::int64_t{1} << (bits - 1)) - 1;
  const std::int64_t bottom = -top - 1;
  const std::int64_t half = (top + 1) / 2;
  // The order matters: the round-trip test expects the largest sample first and the smallest
  // second.
  std::vector<std::int64_t> samples = {top,  bottom, top - 1,  bottom + 1, 0,        1,       -1,
                                       half, -half,  half + 1, -half - 1,  half - 1, 1 - half};
  // A fixed start value gives the same samples on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  while (static_cast<int>(samples.size()) < count) {
    state = state * 1664525u + 1013904223u;
    // Scales the 32-bit state to the format's range: the product shifted down by 32 lies between 0
    // and 2^bits - 1. With 8 bits a state of 0x80000000 gives 128, and -128 + 128 is 0. Even at 32
    // bits the product fits in 64 unsigned bits.
    samples.push_back(bottom +
                      static_cast<std::int64_t>((static_cast<std::uint64_t>(state) * (top - bottom + 1)) >> 32));
  }
  return samples;
}

// A stereo file whose channels differ, written as integers so that the
// fixture holds exactly the samples asked for.
bool WriteIntegers(const std::string& path, const Format& format, int channels, const std::vector<std::int64_t>& left,
                   const std::vector<std::int64_t>& right) {
  // For one channel right is ignored; for two it must be at least as long as left.
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = channels;
  info.format = format.format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<int> interleaved;
  for (std::size_t i = 0; i < left.size(); ++i) {
    // libsndfile takes the int range as full scale, so a sample is moved to the top bits: 16-bit
    // values are multiplied by 65536. Multiplying also works for negative samples, where a left
    // shift was undefined before C++20.
    interleaved.push_back(static_cast<int>(left[i] * (std::int64_t{1} << (32 - format.bits))));
    if (channels == 2) interleaved.push_back(static_cast<int>(right[i] * (std::int64_t{1} << (32 - format.bits))));
  }
  bool ok = sf_writef_int(f, interleaved.data(), static_cast<sf_count_t>(left.size())) ==
            static_cast<sf_count_t>(left.size());
  // sf_close comes first in the condition so that the file is closed even after a short write.
  return sf_close(f) == 0 && ok;
}

TEST(RenderIntegerRoundTrip, MixZeroGivesBackEveryBitOfEachIntegerFormat) {
  const int kFrames = 30000;
  for (const Format& format : kIntegerFormats) {
    SCOPED_TRACE(format.name);
    std::vector<std::int64_t> left = EdgeSamples(format.bits, kFrames);
    // Reversing makes the channels differ and puts the edge values at the very end of the right
    // channel, so swapped channels or a lost last frame show up.
    std::vector<std::int64_t> right(left.rbegin(), left.rend());
    const std::string input = FileName(format, "exact-in");
    const std::string output = FileName(format, "exact-out");
    ASSERT_TRUE(WriteIntegers(input, format, 2, left, right));
    ASSERT_EQ(RunTool("--set Mix=0 " + input + " " + output), 0) << LastError();
    SF_INFO inInfo, outInfo;
    // Both files are read the same way, so any scaling in the reader cancels out and only the
    // renderer's changes remain.
    std::vector<int> expected = ReadInts(input, inInfo);
    std::vector<int> rendered = ReadInts(output, outInfo);
    ASSERT_EQ(inInfo.frames, kFrames);
    EXPECT_EQ(outInfo.format, format.format);
    ASSERT_EQ(rendered.size(), expected.size());
    std::size_t differing = 0;
    // Differences are counted, not asserted one by one, so a broken format gives one failure and
    // not up to 60000.
    for (std::size_t i = 0; i < expected.size(); ++i) differing += rendered[i] != expected[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(rendered[0], expected[0]) << "the largest sample";
    // Samples are interleaved, so index 2 is the second frame of the left channel, where
    // EdgeSamples puts the lowest value.
    EXPECT_EQ(rendered[2], expected[2]) << "the smallest sample";
  }
}

TEST(RenderIntegerRoundTrip, MonoIntegerInputComesBackExactlyOnBothChannels) {
  const Format format = {"16-bit mono WAV", "wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16};
  std::vector<std::int64_t> mono = EdgeSamples(16, 5000);
  const std::string input = FileName(format, "mono-in");
  const std::string output = FileName(format, "mono-out");
  // mono is passed twice only to fill the parameter for the right channel.
  ASSERT_TRUE(WriteIntegers(input, format, 1, mono, mono));
  ASSERT_EQ(RunTool("--set Mix=0 " + input + " " + output), 0) << LastError();
  SF_INFO info;
  std::vector<int> rendered = ReadInts(output, info);
  ASSERT_EQ(info.channels, 2);
  ASSERT_EQ(rendered.size(), 2 * mono.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    // The left channel is compared with the source and the right with the left, so a frame counts
    // once however it is wrong.
    differing += rendered[2 * i] != static_cast<int>(mono[i] * 65536) || rendered[2 * i + 1] != rendered[2 * i];
  }
  EXPECT_EQ(differing, 0u);
}

// The plug-in limits its output to +-1; the positive limit is one step
// above the largest integer, which it must become rather than wrap to the
// most negative one.
TEST(RenderIntegerRoundTrip, FullScaleOutputBecomesTheLargestSample) {
  const int kFrames = 24000;
  for (const Format& format : kIntegerFormats) {
    if (format.bits == 8) continue;  // too coarse to compare with the float render sample by sample
    SCOPED_TRACE(format.name);
    const std::int64_t top = (std::int64_t{1} << (format.bits - 1)) - 1;
    std::vector<std::int64_t> left(kFrames), right(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      // A square wave between the two extremes that changes sign about every 182 frames (pi /
      // 0.0173).
      left[i] = std::sin(0.0173 * i) > 0 ? top : -top - 1;
      // -left - 1 swaps the extremes within the range: 32767 becomes -32768 and back. Plain
      // negation of -32768 would give 32768, which 16 bits cannot hold.
      right[i] = -left[i] - 1;
    }
    const std::string input = FileName(format, "loud-in");
    const std::string output = FileName(format, "loud-out");
    const std::string floats = Scratch(std::string("loud-float-") + std::to_string(format.format) + ".wav");
    ASSERT_TRUE(WriteIntegers(input, format, 2, left, right));
    ASSERT_EQ(RunTool("--set Feedback=1 --set Mix=1 " + input + " " + output), 0) << LastError();
    // The same render as floats is the reference, because a float can hold the limit of exactly
    // 1.0 and the integer formats cannot.
    ASSERT_EQ(RunTool("--float --set Feedback=1 --set Mix=1 " + input + " " + floats), 0) << LastError();
    SF_INFO info;
    std::vector<int> rendered = ReadInts(output, info);
    std::vector<double> reference = ReadFile(floats, info);
    ASSERT_EQ(rendered.size(), reference.size());
    const double step = std::ldexp(1.0, 1 - format.bits);
    // One step is 2^-15 at 16 bits and 2^-23 at 24. At 32 bits it would be finer than a 32-bit
    // float can resolve near full scale, so the tolerance stops at 2^-23.
    const double tolerance = std::fmax(step, std::ldexp(1.0, -23));
    std::size_t atTop = 0;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      // At 16 bits the largest sample becomes 32767 / 32768, exactly one step below 1.0, and is
      // accepted. A sample wrapped to -1 would be off by 2.
      double value = std::ldexp(static_cast<double>(rendered[i]), -31);
      wrong += std::fabs(value - reference[i]) > tolerance;
      // Counts the places where the float render sits on the positive limit and the integer one on
      // its largest value; the shift removes the empty low bits.
      atTop += reference[i] == 1.0 && rendered[i] >> (32 - format.bits) == top;
    }
    EXPECT_EQ(wrong, 0u);
    // Without this the comparison above could pass on a render that stayed below the limit and so
    // tested nothing about it.
    EXPECT_GT(atTop, 0u) << "the render never reached full scale";
  }
}

}  // namespace

}  // namespace lumeta
