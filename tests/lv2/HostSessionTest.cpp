// The LV2 plug-in in Ardour 7, headless: a session with the insert is
// made and saved; two new processes load it and render it, each with the
// parameter values that were saved.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lumeta {

namespace {

const std::string& Scratch() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/lumeta-ardour-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

bool Shell(const std::string& command, const std::string& log) {
  int status = std::system((command + " >" + log + " 2>&1").c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Read(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The "param N value" lines a script printed.
std::vector<std::string> Parameters(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream text(Read(log));
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("param", 0) == 0) lines.push_back(line);
  }
  return lines;
}

std::vector<float> ReadFloats(const std::string& path, int& channels) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  channels = info.channels;
  std::vector<float> data(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, data.data(), info.frames);
  sf_close(f);
  return data;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(HostSession, ArdourRendersSavesReloadsAndRendersAgainWithTheSameValues) {
  if (!Shell("command -v ardour7-lua", "/dev/null")) {
    GTEST_SKIP() << "ardour7-lua (Debian's ardour) is not installed (tools/install-packages.sh tests installs it)";
  }
  const std::string dir = Scratch();
  const std::string data = LUMETA_ARDOUR_FILES;
  ASSERT_TRUE(Shell("mkdir -p " + dir + "/lv2 " + dir + "/config/ardour7/scripts " + dir +
                        "/config/ardour7/export && ln -sfn " LUMETA_LV2_BUNDLE " " + dir + "/lv2/Lumeta.lv2 && cp " +
                        data + "/_lumeta_tone.lua " + dir + "/config/ardour7/scripts/ && cp " + data +
                        "/lumeta-float.preset " + dir + "/config/ardour7/export/",
                    "/dev/null"));
  const std::string environment =
      "XDG_CONFIG_HOME=" + dir + "/config LV2_PATH=" + dir + "/lv2:/usr/lib/lv2 timeout 300 ardour7-lua ";
  const std::string createLog = dir + "/create.log";
  ASSERT_TRUE(Shell(environment + data + "/create.lua " + dir + "/session", createLog)) << Read(createLog);
  ASSERT_NE(Read(createLog).find("created"), std::string::npos) << Read(createLog);
  // Each render is a process of its own that loads the saved session.
  const char* kRenders[] = {"first", "second"};
  for (const char* render : kRenders) {
    const std::string log = dir + "/" + render + ".log";
    ASSERT_TRUE(Shell(environment + data + "/reload.lua " + dir + "/session " + dir + "/" + render, log)) << Read(log);
    ASSERT_NE(Read(log).find("plugin Lumeta"), std::string::npos) << Read(log);
    ASSERT_NE(Read(log).find("reloaded"), std::string::npos) << Read(log);
  }

  // The control ports are the whole state: Ardour saved and restored them.
  const std::vector<std::string> created = Parameters(createLog);
  ASSERT_EQ(created.size(), 7u);
  EXPECT_EQ(Parameters(dir + "/first.log"), created);
  EXPECT_EQ(Parameters(dir + "/second.log"), created);
  EXPECT_EQ(created[1], "param 1 1");
  EXPECT_NE(Read(dir + "/session/lumeta.ardour").find("urn:merovance:lumeta"), std::string::npos);

  int channels = 0;
  std::vector<float> first = ReadFloats(dir + "/first/render.wav", channels);
  ASSERT_EQ(channels, 2);
  std::vector<float> second = ReadFloats(dir + "/second/render.wav", channels);
  ASSERT_EQ(first.size(), 2u * 96000);
  ASSERT_EQ(second.size(), first.size());
  std::vector<float> dryDifference(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_TRUE(std::isfinite(first[i]) && std::isfinite(second[i]));
    ASSERT_LE(std::fabs(first[i]), 1.0f);
    const int c = static_cast<int>(i % 2);
    const double t = static_cast<double>(i / 2) / 48000.0;
    dryDifference[i] = first[i] - static_cast<float>(0.25 * std::sin(2 * M_PI * (c == 0 ? 220 : 277) * t));
  }
  // The insert is heard, and both renders have the same level. The sweep
  // runs on while the engine idles before an export, for as long as that
  // takes, so the renders start at different points of the sweep and are
  // not equal sample for sample.
  EXPECT_GT(Rms(first), 0.05);
  EXPECT_GT(Rms(dryDifference), 0.01);
  EXPECT_NEAR(Rms(second), Rms(first), 0.05 * Rms(first));
}

}  // namespace

}  // namespace lumeta
