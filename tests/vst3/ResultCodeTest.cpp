#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

// Hosts test answers for exact codes, and the codes differ by system: COM
// HRESULTs on Windows, small integers on Linux. Golden table of both.

namespace {

struct CodeCase {
  const char* name;
  tresult code;
  std::int32_t onLinux;
  std::uint32_t onWindows;
};

const CodeCase kCases[] = {
    {"kResultOk", kResultOk, 0, 0x00000000u},
    {"kResultTrue", kResultTrue, 0, 0x00000000u},
    {"kResultFalse", kResultFalse, 1, 0x00000001u},
    {"kNoInterface", kNoInterface, -1, 0x80004002u},
    {"kInvalidArgument", kInvalidArgument, 2, 0x80070057u},
    {"kNotImplemented", kNotImplemented, 3, 0x80004001u},
    {"kInternalError", kInternalError, 4, 0x80004005u},
    {"kNotInitialized", kNotInitialized, 5, 0x8000FFFFu},
    {"kOutOfMemory", kOutOfMemory, 6, 0x8007000Eu},
};

}  // namespace

TEST(Vst3ResultCodes, MatchThisTargetsTable) {
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
#if defined(_WIN32)
    EXPECT_EQ(static_cast<std::uint32_t>(c.code), c.onWindows);
#else
    EXPECT_EQ(c.code, c.onLinux);
#endif
  }
}

// "Yes" and success are one value, "no" is another; every failure differs
// from both.
TEST(Vst3ResultCodes, TrueIsOkAndFailuresAreDistinct) {
  EXPECT_EQ(kResultTrue, kResultOk);
  EXPECT_NE(kResultFalse, kResultOk);
  for (const CodeCase& a : kCases) {
    for (const CodeCase& b : kCases) {
      if (&a == &b || a.onLinux == b.onLinux) continue;
      SCOPED_TRACE(std::string(a.name) + " vs " + b.name);
      EXPECT_NE(a.code, b.code);
    }
  }
}

}  // namespace vst3
}  // namespace lumeta
