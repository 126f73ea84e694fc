/*
 * Checks the Turtle text that describes a plug-in to LV2 hosts. Symbols and numbers are tested one
 * by one with small tables; the whole descriptions come from a small test effect and are compared
 * with stored files, character for character. A last test takes the UI away from the product
 * record and expects no trace of it in the text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "lv2/Lv2Turtle.h"
#include "tests/framework/TestEffect.h"

namespace lumeta {

namespace {

TEST(Turtle, SymbolsFromNames) {
  // An LV2 symbol may hold only ASCII letters, digits and underscores and may not start with a
  // digit. So " / " becomes one underscore, "2nd" gets one in front, and an empty name still
  // yields a symbol.
  const std::pair<const char*, const char*> kCases[] = {
      {"Mix", "mix"}, {"Feedback", "feedback"}, {"Wet / Dry", "wet_dry"}, {"2nd Gain", "_2nd_gain"}, {"", "_"},
      {"Ä b", "b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(Lv2Turtle::Symbol(c.first), c.second);
  }
}

TEST(Turtle, NumbersReadBackExactly) {
  const struct {
    // In Turtle "1" is an integer and "1.0" a decimal, so a non-integer value keeps its point. An
    // integer one is rounded: 2.6 becomes 3.
    double value;
    bool integer;
    const char* text;
  } kCases[] = {{0.29, false, "0.29"},  {1.0, false, "1.0"}, {0.0, false, "0.0"}, {-0.94, false, "-0.94"},
                {1e-7, false, "1e-07"}, {3.0, true, "3"},    {2.6, true, "3"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lv2Turtle::Number(c.value, c.integer), c.text);
  }
}

}  // namespace

namespace {

bool ModeLabel(int parameter, int value, char* text, std::size_t size) noexcept {
  // Mode has labels, "Mode A" to "Mode C" for 0 to 2; false says that a parameter has none.
  if (parameter != 1) return false;
  std::snprintf(text, size, "Mode %c", 'A' + value);
  return true;
}

double NoMeter(const IEffectBase&) noexcept { return 0.0; }

const Lv2ProductInfo kProduct = {"urn:test:fx", "DelayPlugin", "urn:test:fx:ui", nullptr, "level", "Level",
                                 0.0,           2.0,           &NoMeter,         nullptr, nullptr, &ModeLabel};

// Two parameters and four programs, two of which are the same.
class TurtleFixture : public testing::Test {
 protected:
  void SetUp() override {
    effect.Param(0)->DefineContinuous("Gain", 0.5, 0.0, 1.0, 0.01);
    effect.Param(1)->DefineInteger("Mode", 1, 0, 2);
    effect.AddFactoryPreset("Soft", 0.25, 2);
    // The second "Init" repeats these values and the third differs in Gain, which separates a true
    // duplicate from a mere clash of names.
    effect.AddFactoryPreset("Init", 0.5, 1);
    effect.AddFactoryPreset("Init", 0.5, 1);
    effect.AddFactoryPreset("Init", 0.75, 1);
  }
  // effect must be declared before turtle, which is built from it. Both exist before SetUp runs,
  // so turtle has to read the parameters and presets when it is asked for text.
  TestEffect effect{2, "1-1 2-2", 4};
  Lv2Turtle turtle{effect, kProduct};
};

std::string Golden(const char* name) {
  // A file that cannot be opened gives an empty string, so the comparison with a description
  // fails.
  std::ifstream file(std::string(LUMETA_LV2_GOLDEN) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(TurtleFixture, OneDescriptionOfEachKindAsTheGoldenFilesHoldIt) {
  // The manifest and the preset file get the same list, so that they speak of the same presets.
  const std::vector<Lv2Turtle::Preset> presets = turtle.DistinctPresets();
  ASSERT_EQ(presets.size(), 3u);  // the repeated "Init" once, the other "Init" with a URI of its own
  EXPECT_EQ(turtle.Manifest("Test.so", "TestUI.so", presets), Golden("manifest.ttl"));
  EXPECT_EQ(turtle.PluginDescription(), Golden("plugin.ttl"));
  EXPECT_EQ(turtle.UiDescription(), Golden("ui.ttl"));
  EXPECT_EQ(turtle.PresetDescription(presets), Golden("presets.ttl"));
}

TEST_F(TurtleFixture, ABundleWithoutUiNamesNone) {
  Lv2ProductInfo noUi = kProduct;
  noUi.uiUri = nullptr;
  Lv2Turtle plain(effect, noUi);
  EXPECT_EQ(plain.Manifest("Test.so", "", {}).find("ui:X11UI"), std::string::npos);
  EXPECT_EQ(plain.PluginDescription().find("ui:ui"), std::string::npos);
  EXPECT_EQ(plain.UiDescription(), "");
}

}  // namespace

}  // namespace lumeta
