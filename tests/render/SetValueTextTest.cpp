// --set takes a value as a host shows it: the plug-in's display text, or a
// named value such as Stages' "4 sections"; anything else is refused with
// what the parameter does accept.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"
#include "tools/render/PluginHost.h"

namespace lumeta {

namespace {

// Gives the whole output file as bytes, so two settings are the same if their files are. A
// distinct name per call keeps one render from overwriting another.
std::vector<unsigned char> Render(const std::string& settings, const std::string& name) {
  const std::string out = Scratch(name + ".wav");
  EXPECT_EQ(RunTool("--seconds 0.3 " + settings + " " + out), 0) << settings << ": " << LastError();
  return Slurp(out);
}

TEST(RenderSetValueText, StagesTakesTheNamesOfItsValues) {
  struct Case {
    const char* name;
    const char* number;
  };
  // The number is one less than the count in the name, as the parameter runs from 0: "4 sections"
  // is 3.
  const Case kCases[] = {
      {"1 section", "0"},  {"2 sections", "1"},   {"4 sections", "3"},
      {"6 sections", "5"}, {" 6 SECTIONS ", "5"},  // as typed, in any case and with spaces around
  };
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The single quotes keep the spaces of the name within one shell argument.
    std::vector<unsigned char> named =
        Render(std::string("--set 'Stages=") + c.name + "'", "named-" + std::to_string(n));
    std::vector<unsigned char> numbered =
        Render(std::string("--set Stages=") + c.number, "numbered-" + std::to_string(n));
    ++n;
    // Two failed renders would both be empty and compare as equal.
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(named == numbered);
  }
  // The plug-in alone would read "1 section" as its leading number, 1,
  // which is two sections.
  EXPECT_FALSE(Render("--set 'Stages=1 section'", "one-section") == Render("--set Stages=1", "stages-one"));
}

TEST(RenderSetValueText, EveryDisplayTextOfTheHostIsAccepted) {
  PluginHost host;
  std::string error;
  ASSERT_TRUE(host.Load(LUMETA_PLUGIN_PATH, error)) << error;
  host.Start(44100, 512);
  const std::string out = Scratch("display.wav");
  for (int i = 0; i < host.ParameterCount(); ++i) {
    // Both ends of the range and two values between them.
    for (float x : {0.0f, 0.37f, 0.5f, 1.0f}) {
      std::string shown = host.DisplayFor(i, x);
      std::string label = host.ParameterLabel(i);
      // The label is joined on with a space, as a host would show it after the value.
      if (!label.empty()) shown += " " + label;
      SCOPED_TRACE(host.ParameterName(i) + "=" + shown);
      EXPECT_EQ(RunTool("--seconds 0.01 --set '" + host.ParameterName(i) + "=" + shown + "' " + out), 0) << LastError();
    }
  }
}

TEST(RenderSetValueText, AnUnknownTextNamesTheParameterAndWhatItTakes) {
  // Numbers run from 0 to 5 but names from 1 to 6, so "0 sections" is refused although a plain 0
  // is accepted.
  const std::string kStages =
      " for Stages is not a number from 0 to 5 nor one of \"1 section\", \"2 sections\", \"3 sections\", "
      "\"4 sections\", \"5 sections\", \"6 sections\"";
  struct Case {
    const char* setting;
    std::string message;
  };
  const Case kCases[] = {
      {"Stages=seven", "value 'seven'" + kStages},
      {"Stages=7 sections", "value '7 sections'" + kStages},
      {"Stages=0 sections", "value '0 sections'" + kStages},
      {"Stages=", "value ''" + kStages},
      {"Freq=high", "value 'high' for Freq is not a number from 0.00 to 1.00"},
      {"Mix=0.5 sections", "value '0.5 sections' for Mix is not a number from 0.00 to 1.00"},
  };
  const std::string out = Scratch("refused-setting.wav");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting);
    EXPECT_NE(RunTool(std::string("--set '") + c.setting + "' " + out), 0);
    // Compares all of standard error, so a second line or a changed word fails too.
    EXPECT_EQ(StderrText(), "lumeta-render: " + c.message + "\n");
    EXPECT_FALSE(Exists(out));
  }
}

}  // namespace

}  // namespace lumeta
