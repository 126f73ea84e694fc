// The screen's density as an X server keeps it: the Xft.dpi line of the
// resource string a desktop loads (xrdb), 96 being 1x.

#include "platform/x11/IEditorX11.h"

#include <gtest/gtest.h>

namespace lumeta {

namespace {

TEST(XftDpi, ReadsTheValueOfTheXftDpiLineAlone) {
  struct Case {
    const char* resources;
    double dpi;
  };
  const Case kCases[] = {
      {"Xft.dpi:\t192\n", 192.0},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144.0},
      {"  Xft.dpi :  120.5", 120.5},
      {"Xft.dpi:\t96", 96.0},
      {"Xft.dpix:\t192\n", 0.0},
      {"Xcursor.size:\t48\n", 0.0},
      {"Xft.dpi:\t\n", 0.0},
      {"Xft.dpi:\t-192\n", 0.0},
      {"Xft.dpi:\t0\n", 0.0},
      {"", 0.0},
      {nullptr, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.resources ? c.resources : "(none)");
    EXPECT_DOUBLE_EQ(IEditorX11::XftDpi(c.resources), c.dpi);
  }
}

}  // namespace

}  // namespace lumeta
