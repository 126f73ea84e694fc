// The VST3 plug-in in Ardour 7, headless: rendered in a session it
// sounds exactly as the VST2 plug-in in lumeta-render at the same
// settings; a factory program and a step of automation are heard where
// they are set; a saved session reloads with the same program, values and
// samples. Each Ardour step runs under gdb (run-ardour-lua.sh), and only a
// crash in Ardour's own code is tried again.
//
// The modulator's position depends on how many frames the plug-in has
// processed, and Ardour processes silence for as long as the session idles
// before an export; every render here therefore holds it at its start
// (Rate 0). The smoothed values come to rest during that silence, so the
// renders through lumeta-render get a second of silence before the same
// signal.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 2 * kRate;  // what the scripts export
constexpr int kSilence = kRate;     // before the signal in lumeta-render's input
// The Mix step of the automation: a whole number of Ardour's beat ticks.
constexpr int kStepFrame = 48025;
constexpr double kMixBefore = 0.25;
constexpr double kMixAfter = 0.875;
// Ardour's crashes in its own export code come in about half of its
// processes.
constexpr int kAttempts = 5;

// The settings of the session, as Ardour's plain values and as the
// renderer's texts. They are exact in single precision, as Ardour's values
// are. Freq and Spread are Hexagon's, so that after the program the
// smoothed frequencies have come from where a new instance's come from.
// Depth is not heard while the modulator stands; it is only carried.
struct Setting {
  double plain;
  const char* text;
};
const Setting kSession[] = {{0.75, "Mix=0.75"},        {2, "Stages=3 sections"}, {0, "Freq=0"},
                            {0.875, "Feedback=0.875"}, {0, "Spread=0"},          {0, "Rate=0"},
                            {0.625, "Depth=0.625"}};
const char kProgram[] = "Hexagon";
// Hexagon's values (FactoryPrograms.cpp) as Ardour holds them.
const double kHexagon[] = {0.5, 5, 0.0, 0.72, 0.0, 0.29, 1.0};

std::string Home() { return Scratch("home"); }

std::string Text(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Step {
  bool ran = false;
  std::string log;
  std::string failure;                                    // empty when the step passed
  std::map<std::string, std::string> programs;            // tag -> program Ardour shows
  std::map<std::string, std::vector<double>> parameters;  // tag -> seven plain values
  std::vector<double> samples;                            // the export, interleaved
};

// Runs one session script through run-ardour-lua.sh, again while Ardour
// crashes in its own code. prepare makes the step's folders anew before
// each attempt.
Step RunArdour(const std::string& name, const std::string& prepare, const std::string& arguments,
               const std::string& done) {
  Step step;
  step.ran = true;
  step.log = Scratch(name + ".log");
  const std::string command = "HOME=" + Home() + " XDG_CONFIG_HOME=" + Home() + "/config XDG_CACHE_HOME=" + Home() +
                              "/.cache bash " LUMETA_REALHOST_DIR "/run-ardour-lua.sh 240 " LUMETA_REALHOST_DIR
                              "/ardour-vst3/" +
                              name + ".lua " + arguments;
  int status = -1;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (RunCommand(prepare) != 0) {
      step.failure = "could not prepare: " + prepare;
      return step;
    }
    status = RunCommand("(" + command + " >" + step.log + " 2>&1)");
    if (status != 75) break;
    std::printf("%s: Ardour crashed in its own code (attempt %d)\n", name.c_str(), attempt);
    RunCommand("cp " + step.log + " " + step.log + "." + std::to_string(attempt));
  }
  const std::string text = Text(step.log);
  if (status != 0 || text.find(done) == std::string::npos) {
    step.failure = name + " ended with status " + std::to_string(status) + ":\n" + text;
    return step;
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag, kind;
    words >> tag >> kind;
    if (kind == "program") {
      std::string label;
      std::getline(words >> std::ws, label);
      step.programs[tag] = label;
    } else if (kind == "param") {
      int index = -1;
      double value = 0;
      words >> index >> value;
      step.parameters[tag].push_back(value);
    }
  }
  SF_INFO info{};
  step.samples = ReadFile(Scratch(name + "-export/render.wav"), info);
  if (info.channels != 2 || info.frames != kFrames) step.failure = name + " exported no two seconds of stereo";
  return step;
}

// The tone of the LV2 session scripts' _lumeta_tone.lua, after a second
// of silence, computed in the same order so that its samples are the same.
void WriteInput() {
  if (Exists(Scratch("input.wav"))) return;
  std::vector<double> samples(2 * (kSilence + kFrames), 0.0);
  for (int i = 0; i < kFrames; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double hz = c == 0 ? 220 : 277;
      samples[2 * (kSilence + i) + c] = static_cast<float>(0.25 * std::sin(2 * M_PI * hz * i / kRate));
    }
  }
  WriteWav(Scratch("input.wav"), 2, SF_FORMAT_FLOAT, samples);
}

// The VST2 plug-in's output for the input above, without its silence.
std::vector<double> Render(const std::string& name, const std::string& options) {
  WriteInput();
  const std::string output = Scratch(name + ".wav");
  if (RunTool("--plugin " LUMETA_VST2_PLUGIN " --float " + options + " " + Scratch("input.wav") + " " + output) != 0) {
    ADD_FAILURE() << "lumeta-render failed: " << StderrText();
    return {};
  }
  SF_INFO info{};
  std::vector<double> samples = ReadFile(output, info);
  if (samples.size() < 2u * kSilence) return {};
  return std::vector<double>(samples.begin() + 2 * kSilence, samples.end());
}

// The frames in [from, to) where a and b differ, at most a few of them.
std::string Differences(const std::vector<double>& a, const std::vector<double>& b, int from, int to) {
  if (a.size() < 2u * to || b.size() < 2u * to) return "too few samples";
  std::ostringstream text;
  int count = 0;
  for (int i = 2 * from; i < 2 * to; ++i) {
    if (a[i] == b[i]) continue;
    if (count < 4) text << " frame " << i / 2 << (i % 2 ? " right " : " left ") << a[i] << " vs " << b[i] << ";";
    ++count;
  }
  if (count == 0) return "";
  return std::to_string(count) + " samples differ:" + text.str();
}

std::vector<double> AsHeld(const double (&values)[7]) {
  std::vector<double> held;
  for (double v : values) held.push_back(static_cast<float>(v));
  return held;
}

bool ArdourMissing(std::string& why) {
  if (RunCommand("command -v ardour7-lua >/dev/null && command -v gdb >/dev/null") != 0) {
    why = "ardour7-lua (Debian's ardour) or gdb is not installed (tools/install-packages.sh tests installs them)";
    return true;
  }
  const int status = RunCommand("bash " LUMETA_REALHOST_DIR "/check-ardour-vst3.sh home " LUMETA_VST3_BUNDLE " " +
                                Home() + " >" + Scratch("home.log"));
  why = Text(Scratch("home.log"));
  if (status == 77) return true;
  if (status != 0) ADD_FAILURE() << why;
  return false;
}

// The steps build on each other and run once, in the order the tests ask
// for them.
const Step& Created() {
  static Step step;
  if (step.ran) return step;
  std::string arguments = Scratch("create-session") + " " + Scratch("create-export");
  for (const Setting& s : kSession) arguments += " " + std::to_string(s.plain);
  step =
      RunArdour("create", "rm -rf " + Scratch("create-session") + " " + Scratch("create-export"), arguments, "created");
  return step;
}

const Step& Programmed() {
  static Step step;
  if (step.ran) return step;
  if (!Created().failure.empty()) {
    step.ran = true;
    step.failure = "the session was not made";
    return step;
  }
  // Each attempt starts from the session as it was saved.
  const std::string session = Scratch("program-session");
  step = RunArdour(
      "program",
      "rm -rf " + session + " " + Scratch("program-export") + " && cp -r " + Scratch("create-session") + " " + session,
      session + " " + Scratch("program-export") + " " + kProgram + " " + std::to_string(kMixBefore) + " " +
          std::to_string(kMixAfter) + " " + std::to_string(kStepFrame),
      "programmed");
  return step;
}

const Step& Reloaded() {
  static Step step;
  if (step.ran) return step;
  if (!Programmed().failure.empty()) {
    step.ran = true;
    step.failure = "the program step failed";
    return step;
  }
  step = RunArdour("reload", "rm -rf " + Scratch("reload-export"),
                   Scratch("program-session") + " " + Scratch("reload-export"), "reloaded");
  return step;
}

class ArdourVst3 : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::string why;
    static const bool missing = ArdourMissing(why);
    if (missing) GTEST_SKIP() << why;
  }
};

TEST_F(ArdourVst3, SoundsInASessionAsTheVst2PluginDoesAtTheSameSettings) {
  const Step& step = Created();
  ASSERT_EQ(step.failure, "");
  std::vector<double> expected;
  std::string options;
  for (const Setting& s : kSession) {
    expected.push_back(s.plain);
    options += std::string(" --set '") + s.text + "'";
  }
  EXPECT_EQ(step.parameters.at("created"), expected);
  const std::vector<double> vst2 = Render("vst2-session", options);
  EXPECT_EQ(Differences(step.samples, vst2, 0, kFrames), "");
  // Not the input passed through: the phaser is heard.
  EXPECT_NE(Differences(step.samples, Render("vst2-dry", "--set Mix=0"), 0, kFrames), "");
}

TEST_F(ArdourVst3, FollowsAFactoryProgramAndAStepOfAutomationToTheSample) {
  const Step& step = Programmed();
  ASSERT_EQ(step.failure, "");
  // The plug-in applies the program and reports its values, which Ardour
  // shows.
  EXPECT_EQ(step.programs.at("selected"), kProgram);
  EXPECT_EQ(step.parameters.at("selected"), AsHeld(kHexagon));
  std::vector<double> held = AsHeld(kHexagon);
  held[0] = kMixBefore;  // the automation at the playhead
  held[5] = 0;
  EXPECT_EQ(step.parameters.at("programmed"), held);
  EXPECT_EQ(step.programs.at("programmed"), kProgram);

  const std::string program = std::string("--program ") + kProgram + " --set Rate=0 --set Mix=";
  const std::vector<double> before = Render("vst2-before", program + std::to_string(kMixBefore));
  const std::vector<double> after = Render("vst2-after", program + std::to_string(kMixAfter));
  EXPECT_EQ(Differences(step.samples, before, 0, kStepFrame), "");
  EXPECT_EQ(Differences(step.samples, after, kStepFrame, kFrames), "");
  // The step is heard: the two settings differ from its frame on.
  EXPECT_NE(Differences(before, after, kStepFrame, kStepFrame + 1), "");
}

TEST_F(ArdourVst3, ReloadsASavedSessionWithTheSameProgramValuesAndSamples) {
  const Step& saved = Programmed();
  ASSERT_EQ(saved.failure, "");
  const Step& step = Reloaded();
  ASSERT_EQ(step.failure, "");
  EXPECT_EQ(step.programs.at("reloaded"), kProgram);
  EXPECT_EQ(step.parameters.at("reloaded"), saved.parameters.at("programmed"));
  EXPECT_EQ(Differences(step.samples, saved.samples, 0, kFrames), "");
  const std::string session = Text(Scratch("program-session/lumeta.ardour"));
  EXPECT_NE(session.find("type=\"vst3\" unique-id=\"6C756D657461A3F19B2D4E705C18E2B4\""), std::string::npos);
}

}  // namespace

}  // namespace lumeta
