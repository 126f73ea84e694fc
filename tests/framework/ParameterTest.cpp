/*
 * Checks how a parameter is defined, set, normalized and turned into text. Two factories build the
 * usual subjects, one continuous over 0 to 1 and one integer over 0 to 5, and no parameter is
 * shared between tests. Values enter through a definition, SetFromNormalized or SetClamped, and
 * the two setters treat input below the range differently. Results are compared exactly, except
 * where a mapping there and back may round in the last bits.
 */
#include "framework/IParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace lumeta {

namespace {

IParameter Mix() {
  IParameter p;
  p.DefineContinuous("Mix", 0.5, 0.0, 1.0, 0.01);
  return p;
}

IParameter Stages() {
  IParameter p;
  p.DefineInteger("Stages", 3, 0, 5);
  return p;
}

// The returned string copies the text before the local buffer goes out of scope.
std::string Display(const IParameter& p, double v, bool normalized) {
  char text[32];
  p.FormatValue(v, normalized, text, sizeof text);
  return text;
}

TEST(Parameter, ContinuousDefinitionGivesKindPrecisionAndValue) {
  IParameter p = Mix();
  EXPECT_EQ(p.Kind(), KindContinuous);
  EXPECT_EQ(p.Precision(), 2);
  EXPECT_EQ(p.Shape(), 1.0);
  EXPECT_EQ(p.Value(), 0.5);
  EXPECT_EQ(p.NormalizedValue(), 0.5);
  EXPECT_EQ(Display(p, p.Value(), false), "0.50");
}

TEST(Parameter, IntegerDefinitionRoundsToTheStep) {
  IParameter p = Stages();
  EXPECT_EQ(p.Kind(), KindInteger);
  EXPECT_EQ(p.Step(), 1.0);
  EXPECT_EQ(p.Precision(), 0);
  EXPECT_EQ(Display(p, p.Value(), false), "3");
  struct Case {
    double normalized;
    double value;
  };
  // Over a range of 5, 0.5 maps to 2.5 and gives 3, 0.49 maps to 2.45 and gives 2, and 0.1 maps to
  // 0.5 and gives 1, so halves round up. 1.5 maps to 7.5 and is capped at 5.
  const Case kCases[] = {{0.5, 3}, {0.49, 2}, {0.0, 0}, {1.0, 5}, {0.1, 1}, {1.5, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.normalized);
    p.SetFromNormalized(c.normalized);
    EXPECT_EQ(p.Value(), c.value);
  }
  p.SetFromNormalized(0.6);
  EXPECT_DOUBLE_EQ(p.NormalizedValue(), 0.6);
}

TEST(Parameter, PrecisionFollowsTheStep) {
  struct Case {
    double step;
    int precision;
  };
  // Precision is the number of decimals the step needs, with a ceiling of 6: 1e-9 would need nine
  // and 0.1234567 seven.
  const Case kCases[] = {{0.01, 2}, {1.0, 0}, {0.001, 3}, {0.5, 1}, {1e-9, 6}, {0.1234567, 6}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.step);
    IParameter p;
    p.DefineContinuous("x", 0, 0, 10, c.step);
    EXPECT_EQ(p.Precision(), c.precision);
  }
}

TEST(Parameter, RangeIsAtLeastOneStepWide) {
  IParameter p;
  // Min and max are both 0 here, so max is raised to min plus one step, 0 + 1 = 1.
  p.DefineContinuous("x", 0, 0, 0, 1);
  EXPECT_EQ(p.Max(), 1.0);
}

TEST(Parameter, ContinuousValueIsTakenExactlyAndCappedAtMax) {
  IParameter p = Mix();
  p.SetFromNormalized(0.123456);
  // 0.123456 is no multiple of the step 0.01, yet it is kept: a continuous parameter's step does
  // not quantize its value.
  EXPECT_EQ(p.Value(), 0.123456);
  p.SetFromNormalized(1.0000001);
  EXPECT_EQ(p.Value(), 1.0);
  // No lower limit: a host's value below 0 goes below the range.
  p.SetFromNormalized(-0.25);
  EXPECT_EQ(p.Value(), -0.25);
}

TEST(Parameter, NormalizationLimitsToTheRange) {
  IParameter p = Mix();
  EXPECT_EQ(p.ToNormalized(3.0), 1.0);
  EXPECT_EQ(p.ToNormalized(-3.0), 0.0);
}

TEST(Parameter, ShapeBendsTheMappingBothWays) {
  IParameter p;
  p.DefineContinuous("x", 0, 0, 1, 0.01, "", 2.0);
  // With shape 2, 0.5 becomes 0.5 squared, 0.25, and normalizing takes the root back to 0.5.
  p.SetFromNormalized(0.5);
  EXPECT_DOUBLE_EQ(p.Value(), 0.25);
  EXPECT_DOUBLE_EQ(p.NormalizedValue(), 0.5);
  p.DefineContinuous("x", 0, 0, 1, 0.01, "", 0.0);
  EXPECT_EQ(p.Shape(), 2.0);  // a shape of 0 keeps the previous one
}

TEST(Parameter, SecondDefinitionKeepsTheKind) {
  IParameter p = Stages();
  // The first definition fixes the kind; a later one still replaces the name.
  p.DefineContinuous("Again", 0.2, 0, 1, 0.01);
  EXPECT_EQ(p.Kind(), KindInteger);
  EXPECT_STREQ(p.Name(), "Again");
}

TEST(Parameter, NamesAreCutTo31Characters) {
  IParameter p;
  p.DefineContinuous("0123456789012345678901234567890123456789", 0, 0, 1, 0.01, "abcdefghijabcdefghijabcdefghijabcdefghij");
  EXPECT_EQ(std::string(p.Name()).size(), 31u);
  EXPECT_EQ(std::string(p.Label()).size(), 31u);
}

TEST(Parameter, SetClampedLimitsAndTreatsNaNAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double min;
    double input;
    double stored;
  };
  // NaN counts as 0 and is then limited like other input, so with a minimum of 0.5 it is stored as
  // 0.5.
  const Case kCases[] = {
      {0.0, 0.25, 0.25}, {0.0, 7.0, 1.0}, {0.0, -1.0, 0.0}, {0.0, inf, 1.0},
      {0.0, -inf, 0.0},  {0.0, nan, 0.0}, {0.5, nan, 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    IParameter p;
    p.DefineContinuous("x", c.min, c.min, 1.0, 0.01);
    p.SetClamped(c.input);
    EXPECT_EQ(p.Value(), c.stored);
  }
}

TEST(Parameter, DisplayTexts) {
  IParameter integer = Stages();
  IParameter continuous = Mix();
  struct Case {
    const IParameter* p;
    double v;
    bool normalized;
    const char* text;
  };
  // Integer display truncates toward zero, unlike setting, which rounds: 4.9 shows as 4. The
  // normalized 2.0 shows as 2.00, so formatting does not limit to the range.
  const Case kCases[] = {
      {&integer, -0.7, false, "0"}, {&integer, 4.9, false, "4"},    {&integer, 0.6, true, "3"},
      {&continuous, 0.25, false, "0.25"}, {&continuous, 0.5, true, "0.50"}, {&continuous, 2.0, true, "2.00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Display(*c.p, c.v, c.normalized), c.text);
  }
}

TEST(Parameter, DisplayTextIsCutToTheBuffer) {
  IParameter p;
  p.DefineContinuous("x", 123456.5, 0, 1e9, 0.01);
  char text[6];
  std::memset(text, 'x', sizeof text);
  // The call is told of 5 of the 6 bytes: four characters and the terminator fit, and the sixth
  // byte reveals a write past the limit.
  p.FormatCurrent(text, 5);
  EXPECT_STREQ(text, "1234");
  EXPECT_EQ(text[5], 'x');
}

TEST(Parameter, ValueFromTextReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  };
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number, so "-1e1x" gives -10. Text without a number gives 0.
  const Case kCases[] = {{"0.25", 0.25}, {"  7", 7.0}, {"abc", 0.0}, {"2.5 stages", 2.5}, {"", 0.0}, {"-1e1x", -10.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IParameter::ValueFromText(c.text), c.value);
  }
  EXPECT_EQ(IParameter::ValueFromText(nullptr), 0.0);
}

}  // namespace

}  // namespace lumeta
