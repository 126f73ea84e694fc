// The LV2 plug-in in a real LV2 host (Debian's lv2file) against the VST
// plug-in in lumeta-render: the same input, program and settings give the
// same float samples.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace lumeta {

namespace {

std::string Scratch() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/lumeta-lv2file-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

bool Shell(const std::string& command) {
  int status = std::system((command + " >>" + Scratch() + "/log.txt 2>&1").c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<float> ReadFloats(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> data(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

void WriteInput(const std::string& path) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  std::vector<float> samples(2 * 48000 * 2);
  for (std::size_t i = 0; i < samples.size() / 2; ++i) {
    double t = static_cast<double>(i) / 48000.0;
    samples[2 * i] = static_cast<float>(0.3 * std::sin(6.2831853 * 196.0 * t) + 0.1 * std::sin(6.2831853 * 587.0 * t));
    samples[2 * i + 1] =
        static_cast<float>(0.3 * std::sin(6.2831853 * 247.0 * t) + 0.1 * std::sin(6.2831853 * 740.0 * t));
  }
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
  sf_close(f);
}

TEST(HostRender, Lv2FileRendersTheSameSamplesAsTheVstPlugin) {
  if (!Shell("command -v lv2file")) GTEST_SKIP() << "lv2file is not installed (tools/install-packages.sh tests installs it)";
  const std::string dir = Scratch();
  ASSERT_TRUE(Shell("mkdir -p " + dir + "/lv2 && ln -sfn " LUMETA_LV2_BUNDLE " " + dir + "/lv2/Lumeta.lv2"));
  const std::string input = dir + "/input.wav";
  WriteInput(input);

  struct Case {
    const char* what;
    const char* lv2file;  // lv2file options
    const char* render;   // lumeta-render options
  };
  // A VST program recall reports every parameter, Stages included, and so
  // restarts the sweep; a preset only changes ports, and an unchanged
  // Stages restarts nothing. "Init" (Stages as the defaults) is therefore
  // compared with its one change, Rate, set on its own.
  const Case kCases[] = {
      {"defaults", "", ""},
      {"Zaridiz Uzuvu", "-P 'Zaridiz Uzuvu'", ""},
      {"One Stage", "-P 'One Stage'", "--program 1"},
      {"Twin", "-P Twin", "--program 2"},
      {"Tri Force", "-P 'Tri Force'", "--program 3"},
      {"Winds", "-P Winds", "--program 4"},
      {"Hexagon", "-P Hexagon", "--program 5"},
      {"Init", "-P Init", "--set Rate=0.5"},
      {"ports", "-p stages:1 -p mix:0.7 -p feedback:0.93 -p depth:0.25",
       "--set Stages=1 --set Mix=0.7 --set Feedback=0.93 --set Depth=0.25"},
      {"bypass", "-p mix:0", "--set Mix=0"},
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string lv2Output = dir + "/lv2-" + std::to_string(n) + ".wav";
    const std::string vstOutput = dir + "/vst-" + std::to_string(n) + ".wav";
    ++n;
    ASSERT_TRUE(Shell("LV2_PATH=" + dir + "/lv2 lv2file --ignore-clipping -i " + input + " -o " + lv2Output + " " +
                      c.lv2file + " urn:merovance:lumeta"))
        << "see " << dir << "/log.txt";
    ASSERT_TRUE(
        Shell(std::string(LUMETA_RENDER_TOOL) + " --quiet --float " + c.render + " " + input + " " + vstOutput));
    std::vector<float> lv2 = ReadFloats(lv2Output);
    std::vector<float> vst = ReadFloats(vstOutput);
    ASSERT_EQ(lv2.size(), 2u * 2 * 48000);
    ASSERT_EQ(lv2.size(), vst.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < lv2.size(); ++i) differing += lv2[i] != vst[i];
    EXPECT_EQ(differing, 0u);
  }
}

}  // namespace

}  // namespace lumeta
