/*
 * Runs the built renderer as a command and checks its exit status, its standard error and the
 * files it writes. Some accepted runs are read back with libsndfile, and one is compared sample by
 * sample with the plug-in driven through PluginHost in this process. Refusals are loops over cases
 * that must give a non-zero status, an error with the expected words and no output file. The tests
 * share one scratch folder, so each of these loops has output names of its own, which must not
 * exist when it starts.
 */
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"
#include "tools/render/PluginHost.h"

namespace lumeta {

namespace {

// The same input, program and Mix value go through the tool and through PluginHost, and the
// results must agree exactly, with no tolerance.
TEST(RenderTool, MatchesTheLibraryDrivenDirectly) {
  const int frames = 20000;
  std::vector<double> mono = TestSignal(frames);
  WriteWav(Scratch("in.wav"), 1, SF_FORMAT_FLOAT, mono);
  ASSERT_EQ(RunTool("--float --program Twin --set Mix=0.7 " + Scratch("in.wav") + " " + Scratch("out.wav")), 0)
      << LastError();
  SF_INFO info;
  std::vector<double> rendered = ReadFile(Scratch("out.wav"), info);
  ASSERT_EQ(info.channels, 2);
  ASSERT_EQ(info.samplerate, 48000);
  // The output is as long as the input: nothing is added for a tail.
  ASSERT_EQ(info.frames, frames);

  PluginHost host;
  std::string error;
  ASSERT_TRUE(host.Load(LUMETA_PLUGIN_PATH, error)) << error;
  host.Start(48000, 512);
  // Program first and Mix second, as on the command line above. Index 2 has to be the program the
  // tool finds as Twin, and index 0 below the parameter it finds as Mix.
  host.Dispatch(effSetProgram, 0, 2);
  ASSERT_TRUE(host.SetParameterFromText(0, "0.7"));
  std::vector<double> input(mono.begin(), mono.end());
  for (double& v : input) v = static_cast<float>(v);  // the input file holds floats
  // The mono input feeds both sides, as it must in the tool for the two channels to match.
  std::vector<double> left(input), right(input), outL(frames), outR(frames);
  host.Process(left.data(), right.data(), outL.data(), outR.data(), frames);
  double worst = 0;
  for (int i = 0; i < frames; ++i) {
    // Frame i of the interleaved file is at 2i and 2i + 1. The file holds floats, so the direct
    // output is rounded to float too; without the cast, a double that no float can hold would
    // count as a difference.
    worst = std::fmax(worst, std::fabs(rendered[2 * i] - static_cast<float>(outL[i])));
    worst = std::fmax(worst, std::fabs(rendered[2 * i + 1] - static_cast<float>(outR[i])));
  }
  EXPECT_EQ(worst, 0.0);
}

// As on any command line, a bare file name is the file in the current
// folder, not one the system's library search would find.
TEST(RenderTool, PluginGivenByBareFileNameIsTheOneInTheCurrentFolder) {
  const std::string plugin = LUMETA_PLUGIN_PATH;
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The shell started by RunTool inherits this folder, so the plug-in is there under its bare
  // name. The renderer's own path has to be absolute to be found from here.
  ASSERT_EQ(chdir(plugin.substr(0, plugin.rfind('/')).c_str()), 0);
  int status = RunTool("--seconds 0.1 --plugin " + plugin.substr(plugin.rfind('/') + 1) + " " + Scratch("bare.wav"));
  // Goes back before the status is checked, so that a failed run does not leave later tests in the
  // plug-in's folder.
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(status, 0) << LastError();
  EXPECT_TRUE(Exists(Scratch("bare.wav")));
}

TEST(RenderTool, DemoIsRenderedWithoutAnInput) {
  ASSERT_EQ(RunTool("--seconds 1 " + Scratch("demo.flac")), 0) << LastError();
  SF_INFO info;
  std::vector<double> demo = ReadFile(Scratch("demo.flac"), info);
  // No --rate is given, so one second at the default of 44100 makes 44100 frames.
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.frames, 44100);
  double peak = 0;
  for (double v : demo) peak = std::fmax(peak, std::fabs(v));
  // Rules out a file of the right length that holds only silence.
  EXPECT_GT(peak, 0.05);
  EXPECT_LE(peak, 1.0);
}

TEST(RenderTool, KeepsTheInputFormat) {
  WriteWav(Scratch("pcm16.wav"), 2, SF_FORMAT_PCM_16, std::vector<double>(2000, 0.1));
  ASSERT_EQ(RunTool(Scratch("pcm16.wav") + " " + Scratch("pcm16-out.aiff")), 0) << LastError();
  SF_INFO info;
  ReadFile(Scratch("pcm16-out.aiff"), info);
  // The container follows the output's extension and the sample format follows the input: a 16-bit
  // WAV becomes a 16-bit AIFF.
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
}

TEST(RenderTool, BadInputFailsWithOneLineAndWritesNothing) {
  WriteWav(Scratch("good.wav"), 1, SF_FORMAT_PCM_16, TestSignal(1000));
  {
    std::FILE* f = std::fopen(Scratch("notaudio.wav").c_str(), "w");
    std::fputs("this is not audio", f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    std::string arguments;
    const char* message;
  };
  // No case may create this file or never.mp3, so finding one means that a refused run had already
  // opened its output.
  const std::string out = Scratch("never.wav");
  const Case kCases[] = {
      {"missing input", Scratch("missing.wav") + " " + out, "cannot read"},
      {"not audio", Scratch("notaudio.wav") + " " + out, "cannot read"},
      {"unsupported output", Scratch("good.wav") + " " + Scratch("never.mp3"), "must end in"},
      {"unknown program", "--program Nowhere " + out, "unknown program"},
      {"program index out of range", "--program 10 " + out, "unknown program"},
      {"unknown parameter", "--set Volume=1 " + out, "unknown parameter"},
      {"value above range", "--set Mix=1.5 " + out, "outside its range"},
      {"value below range", "--set Stages=-1 " + out, "outside its range"},
      {"fractional stages", "--set Stages=2.5 " + out, "whole numbers"},
      {"not a number", "--set Freq=high " + out, "not a number"},
      {"same path", Scratch("good.wav") + " " + Scratch("good.wav"), "input path"},
      {"no output", "", "give an output"},
      {"unknown option", "--loud " + out, "unknown option"},
      {"missing plug-in", "--plugin /nonexistent/Lumeta.so " + out, "cannot load plug-in"},
      {"entry point of a library the plug-in links",
       std::string("--plugin ") + LUMETA_BORROWED_ENTRY_PLUGIN + " " + out, "has no VSTPluginMain"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(RunTool(c.arguments), 0);
    std::string error = LastError();
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("lumeta-render: "), std::string::npos);
    EXPECT_FALSE(Exists(out));
    EXPECT_FALSE(Exists(Scratch("never.mp3")));
  }
  SF_INFO info;
  // The case with one path for input and output must not have truncated the input: its 1000
  // samples are still there.
  EXPECT_EQ(ReadFile(Scratch("good.wav"), info).size(), 1000u);
}

// A mono 16-bit WAV of 100 silent frames with any rate in its header.
void WriteWavAtRate(const std::string& path, std::uint32_t rate) {
  // Appends the lowest byte first, as RIFF stores numbers: 8000 is 0x1F40 and goes in as 40 1F 00
  // 00.
  auto le = [](std::vector<unsigned char>& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  std::vector<unsigned char> b = {'R', 'I', 'F', 'F'};
  // The size of all that follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data
  // chunk's header and 200 for the samples.
  le(b, 36 + 200, 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<unsigned char>(c));
  le(b, 16, 4);
  le(b, 1, 2);
  le(b, 1, 2);
  le(b, rate, 4);
  // Bytes per second, at 2 bytes a frame. The highest rate used, 2147483647, gives 4294967294,
  // which still fits in 32 bits.
  le(b, rate * 2u, 4);
  le(b, 2, 2);
  le(b, 16, 2);
  for (char c : std::string("data")) b.push_back(static_cast<unsigned char>(c));
  le(b, 200, 4);
  b.resize(b.size() + 200, 0);
  Spit(path, b);
}

// A damaged or cut file, or one at a rate the plug-in cannot run at, is
// refused with one line that names it and says what is wrong.
TEST(RenderTool, BrokenInputFilesAreRefusedByName) {
  const int kFrames = 88200;
  // Two values per frame, as the signal is written as interleaved stereo.
  std::vector<double> signal = TestSignal(kFrames * 2);
  WriteWav(Scratch("whole.wav"), 2, SF_FORMAT_PCM_16, signal);
  {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(Scratch("whole.flac").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    sf_writef_double(f, signal.data(), kFrames);
    sf_close(f);
  }
  std::vector<unsigned char> wav = Slurp(Scratch("whole.wav"));
  std::vector<unsigned char> flac = Slurp(Scratch("whole.flac"));
  Spit(Scratch("half.wav"), {wav.begin(), wav.begin() + static_cast<long>(wav.size() / 2)});
  // The RIFF, fmt and data headers take 12 + 24 + 8 = 44 bytes, so this file announces samples and
  // holds none.
  Spit(Scratch("header-only.wav"), {wav.begin(), wav.begin() + 44});
  Spit(Scratch("half.flac"), {flac.begin(), flac.begin() + static_cast<long>(flac.size() / 2)});
  std::vector<unsigned char> damaged = flac;
  // Changes 200 bytes in place and keeps the length, so the file must be reported as damaged and
  // not as cut short.
  for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 200; ++i) damaged[i] ^= 0x5A;
  Spit(Scratch("damaged.flac"), damaged);
  // 7999 and 768001 lie one step outside the accepted range of 8000 to 768000.
  const std::uint32_t kRates[] = {1, 100, 450, 7999, 768001, 2147483647u};
  for (std::uint32_t rate : kRates) WriteWavAtRate(Scratch("rate" + std::to_string(rate) + ".wav"), rate);

  struct Case {
    std::string input;
    const char* message;
  };
  std::vector<Case> cases = {
      {"half.wav", "cut short"},
      {"header-only.wav", "cut short"},
      {"half.flac", "cut short"},
      {"damaged.flac", "damaged"},
  };
  for (std::uint32_t rate : kRates) cases.push_back({"rate" + std::to_string(rate) + ".wav", "sample rate of"});
  const std::string out = Scratch("refused.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_NE(RunTool(Scratch(c.input) + " " + out), 0);
    std::string error = LastError();
    EXPECT_NE(error.find(Scratch(c.input)), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The input is at fault, so the message must not name the output.
    EXPECT_EQ(error.find(out), std::string::npos) << error;
    EXPECT_EQ(StderrLines(), 1);
    EXPECT_FALSE(Exists(out));
  }
  // The whole files and the ends of the rate range are fine.
  for (const char* good : {"whole.wav", "whole.flac", "rate8000.wav", "rate768000.wav"}) {
    SCOPED_TRACE(good);
    // True for names that begin with "rate". Skipping those 4 letters, atoi reads "8000.wav" as
    // 8000 and stops at the dot.
    if (std::string(good).rfind("rate", 0) == 0) {
      WriteWavAtRate(Scratch(good), static_cast<std::uint32_t>(std::atoi(good + 4)));
    }
    EXPECT_EQ(RunTool(Scratch(good) + " " + out), 0) << LastError();
    EXPECT_TRUE(Exists(out));
    // Removed so that the next round's Exists check proves that its own run wrote the file.
    std::remove(out.c_str());
  }
}

TEST(RenderTool, DemoRateHasTheSameRange) {
  const std::string out = Scratch("demo-rate.wav");
  for (const char* rate : {"7999", "768001", "1"}) {
    SCOPED_TRACE(rate);
    EXPECT_NE(RunTool(std::string("--rate ") + rate + " " + out), 0);
    EXPECT_NE(LastError().find("8000 to 768000"), std::string::npos) << LastError();
    EXPECT_FALSE(Exists(out));
  }
  // The upper limit itself is accepted; 0.01 seconds keeps the run to about 7680 frames.
  EXPECT_EQ(RunTool("--rate 768000 --seconds 0.01 " + out), 0) << LastError();
  SF_INFO info;
  ReadFile(out, info);
  EXPECT_EQ(info.samplerate, 768000);
}

}  // namespace

}  // namespace lumeta
