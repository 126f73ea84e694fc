// The scale rule: which of the three scales a factor or a screen's DPI
// gives, and how panel coordinates land on the scale's pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editor/EditorScale.h"

namespace lumeta {

namespace {

// The borders lie midway between neighbouring scales: 1.25 already gives 1.5 and 1.75 already
// gives 2.0, while 1.2499 stays at 1.0.
TEST(EditorScaleTest, FactorsRoundToTheNearestScaleHalfwayUpAndClampAtBothEnds) {
  struct Case {
    double factor;
    double scale;
  };
  const Case kCases[] = {
      {0.25, 1.0},   {0.99, 1.0}, {1.0, 1.0}, {1.2499, 1.0}, {1.25, 1.5}, {1.5, 1.5},
      {1.7499, 1.5}, {1.75, 2.0}, {2.0, 2.0}, {2.4, 2.0},    {3.0, 2.0},  {1e6, 2.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.factor);
    // Starting from 1.5 shows that a result of 1.0 or 2.0 was really written to the out parameter.
    EditorScale scale = EditorScale::FromIndex(1);
    ASSERT_TRUE(EditorScale::FromFactor(c.factor, scale));
    EXPECT_EQ(scale.Factor(), c.scale);
  }
}

TEST(EditorScaleTest, FactorsThatAreNoSizeLeaveTheScaleAsItWas) {
  const double kCases[] = {
      0.0, -1.0, -0.0, std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double factor : kCases) {
    SCOPED_TRACE(factor);
    // Index 2 is scale 2.0, so a rejected factor that reset the scale to the default would show up
    // here.
    EditorScale scale = EditorScale::FromIndex(2);
    EXPECT_FALSE(EditorScale::FromFactor(factor, scale));
    EXPECT_EQ(scale.Factor(), 2.0);
  }
}

// The DPI is divided by 96 and then rounded like a factor: 110 / 96 is about 1.15 and gives 1.0,
// 120 / 96 is exactly 1.25 and gives 1.5.
TEST(EditorScaleTest, ScreenDotsPerInchCountFrom96) {
  struct Case {
    double dpi;
    double scale;
  };
  // Windows' 100 % to 200 % steps, and X11's common Xft.dpi values.
  const Case kCases[] = {{72, 1.0}, {96, 1.0}, {110, 1.0}, {120, 1.5}, {144, 1.5}, {168, 2.0}, {192, 2.0}, {288, 2.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.dpi);
    EditorScale scale;
    ASSERT_TRUE(EditorScale::FromDpi(c.dpi, scale));
    EXPECT_EQ(scale.Factor(), c.scale);
  }
}

TEST(EditorScaleTest, PlacesRoundDownAndFarEdgesRoundUp) {
  struct Case {
    int index;
    int coordinate;
    int floor;
    int ceil;
  };
  // At scale 1.5, 23 lands on 34.5, so Floor gives 34 and Ceil 35. Negative values round by
  // direction, not towards zero: -1 lands on -1.5 and gives -2 and -1.
  const Case kCases[] = {
      {0, 23, 23, 23}, {1, 23, 34, 35},    {1, 22, 33, 33}, {1, 0, 0, 0},
      {1, -1, -2, -1}, {1, 323, 484, 485}, {2, 23, 46, 46}, {2, -3, -6, -6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.coordinate));
    EditorScale scale = EditorScale::FromIndex(c.index);
    EXPECT_EQ(scale.Floor(c.coordinate), c.floor);
    EXPECT_EQ(scale.Ceil(c.coordinate), c.ceil);
  }
  EditorScale half = EditorScale::FromIndex(1);
  // Left and top round down, right and bottom round up, so the result covers every pixel touched:
  // 484.5 becomes 484 and 118.5 becomes 119.
  EXPECT_EQ(half.Outward(IRectangle{323, 48, 354, 79}), (IRectangle{484, 72, 531, 119}));
  EXPECT_TRUE(half.Outward(IRectangle{}).IsEmpty());
  // An index beyond the three scales falls back to 1.0.
  EXPECT_EQ(EditorScale::FromIndex(7).Factor(), 1.0);
}

}  // namespace

}  // namespace lumeta
