/*
 * Checks the 16-byte identifiers of the VST3 interfaces against a table written out by hand. Each
 * row holds four 32-bit words, the expected bytes in both orders as hex text, and a pointer to the
 * constant under test. The tests build identifiers from the words with MakeUid, turn them into
 * text with Hex and compare them with the row. Further tests check that no two constants are
 * equal, how SameIid treats near misses and null, and that a class id reads the same on both
 * systems.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vst3/Vst3Uid.h"

namespace lumeta {
namespace vst3 {

// A host finds an interface only by its 16 bytes, and those differ between
// Windows and Linux in their first eight. Golden table: the four words and
// both byte images, as the interface's published facts give them.

namespace {

// One row of the table. The words and the two texts state the same identifier separately, so a
// slip in one of them shows up as a mismatch instead of being carried along.
struct IidCase {
  const char* name;
  const Uid* constant;
  uint32 l1, l2, l3, l4;
  const char* plain;  // Linux
  const char* com;    // Windows
};

// In the IPluginBase row, l1 0x22888DDB is stored as DB 8D 88 22 in COM order, and l2 0x156E45AE
// as two 16-bit halves, each reversed: 6E 15, then AE 45. The last eight bytes stay as in plain
// order. The first eight bytes of FUnknown are zero, so that row cannot tell the two orders apart.
constexpr IidCase kCases[] = {
    {"FUnknown", &kFUnknownIid, 0x00000000, 0x00000000, 0xC0000000, 0x00000046, "0000000000000000C000000000000046",
     "0000000000000000C000000000000046"},
    {"IPluginBase", &kIPluginBaseIid, 0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625,
     "22888DDB156E45AE8358B34808190625", "DB8D88226E15AE458358B34808190625"},
    {"IPluginFactory", &kIPluginFactoryIid, 0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F,
     "7A4D811C52114A1FAED9D2EE0B43BF9F", "1C814D7A11521F4AAED9D2EE0B43BF9F"},
    {"IPluginFactory2", &kIPluginFactory2Iid, 0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB,
     "0007B650F24B4C0BA464EDB9F00B2ABB", "50B607004BF20B4CA464EDB9F00B2ABB"},
    {"IPluginFactory3", &kIPluginFactory3Iid, 0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931,
     "4555A2ABC1234E579B12291036878931", "ABA2554523C1574E9B12291036878931"},
    {"IComponent", &kIComponentIid, 0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, "E831FF31F2D54301928EBBEE25697802",
     "31FF31E8D5F20143928EBBEE25697802"},
    {"IAudioProcessor", &kIAudioProcessorIid, 0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D,
     "42043F99B7DA453CA569E79D9AAEC33D", "993F0442DAB73C45A569E79D9AAEC33D"},
    {"IProcessContextRequirements", &kIProcessContextRequirementsIid, 0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0,
     "2A654303EF764E3D95B5FE83730EF6D0", "0343652A76EF3D4E95B5FE83730EF6D0"},
    {"IEditController", &kIEditControllerIid, 0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E,
     "DCD7BBE37742448DA874AACC979C759E", "E3BBD7DC42778D44A874AACC979C759E"},
    {"IEditController2", &kIEditController2Iid, 0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038,
     "7F4EFE59F3204967AC27A3AEAFB63038", "59FE4E7F20F36749AC27A3AEAFB63038"},
    {"IUnitInfo", &kIUnitInfoIid, 0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1, "3D4BD6B5913A4FD2A886E768A5EB92C1",
     "B5D64B3D3A91D24FA886E768A5EB92C1"},
    {"IProgramListData", &kIProgramListDataIid, 0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF,
     "8683B01F7B354F70A2651DEC353AF4FF", "1FB08386357B704FA2651DEC353AF4FF"},
    {"IConnectionPoint", &kIConnectionPointIid, 0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1,
     "70A4156F6E6E4026989148BFAA60D8D1", "6F15A4706E6E2640989148BFAA60D8D1"},
    {"IMessage", &kIMessageIid, 0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613, "936F033BC6C047DBBB0882F813C1E613",
     "3B036F93C0C6DB47BB0882F813C1E613"},
    {"IAttributeList", &kIAttributeListIid, 0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4,
     "1E5F0AEBCC7F4533A254401138AD5EE4", "EB0A5F1E7FCC3345A254401138AD5EE4"},
    {"IBStream", &kIBStreamIid, 0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B, "C3BF6EA2309947529B6BF9901EE33E9B",
     "A26EBFC3993052479B6BF9901EE33E9B"},
    {"ISizeableStream", &kISizeableStreamIid, 0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F,
     "04F9549EE02F4E6E87E86A8747F4E17F", "9E54F9042FE06E4E87E86A8747F4E17F"},
    {"IParameterChanges", &kIParameterChangesIid, 0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D,
     "A47796630BB64A56B44384A8466FEB9D", "639677A4B60B564AB44384A8466FEB9D"},
    {"IParamValueQueue", &kIParamValueQueueIid, 0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA,
     "01263A18ED074F6F98C9D3564686F9BA", "183A260107ED6F4F98C9D3564686F9BA"},
    {"IEventList", &kIEventListIid, 0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44, "3A2C4214346349FEB2C4F397B9695A44",
     "14422C3A6334FE49B2C4F397B9695A44"},
    {"IComponentHandler", &kIComponentHandlerIid, 0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6,
     "93A0BEA30BD045DB8E890B0CC1E46AC6", "A3BEA093D00BDB458E890B0CC1E46AC6"},
    {"IComponentHandler2", &kIComponentHandler2Iid, 0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC,
     "F040B4B3A36045ECABCDC045B4D5A2CC", "B3B440F060A3EC45ABCDC045B4D5A2CC"},
    {"IUnitHandler", &kIUnitHandlerIid, 0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56,
     "4B5147F84654486B8DAB30BA163A3C56", "F847514B54466B488DAB30BA163A3C56"},
    {"IHostApplication", &kIHostApplicationIid, 0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5,
     "58E595CCDB2D49698B6AAF8C36A664E5", "CC95E5582DDB69498B6AAF8C36A664E5"},
    {"IPlugView", &kIPlugViewIid, 0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29, "5BC32507D06049EAA6151B522B755B29",
     "0725C35B60D0EA49A6151B522B755B29"},
    {"IPlugFrame", &kIPlugFrameIid, 0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3, "367FAF01AFA946938D4DA2A0ED0882A3",
     "01AF7F36A9AF93468D4DA2A0ED0882A3"},
    {"IPlugViewContentScaleSupport", &kIPlugViewContentScaleSupportIid, 0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F,
     "65ED96908AC445258AADEF7A72EA703F", "9096ED65C48A25458AADEF7A72EA703F"},
    {"IRunLoop", &kIRunLoopIid, 0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389, "18C3536697764F1A9C5B83857A871389",
     "6653C31876971A4F9C5B83857A871389"},
    {"IEventHandler", &kIEventHandlerIid, 0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983,
     "561E65C913A0496F813A2C35654D7983", "C9651E56A0136F49813A2C35654D7983"},
    {"ITimerHandler", &kITimerHandlerIid, 0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9,
     "10BDD94F41424774821FAD8FECA72CA9", "4FD9BD1042417447821FAD8FECA72CA9"},
};

// The 32 hex digits of 16 bytes, as the table writes them.
std::string Hex(const TUID bytes) {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Two hex digits and the terminating zero.
    char digits[3];
    // The step through unsigned char stops sign extension. Where char is signed, the byte 0xDB
    // would otherwise widen to 0xFFFFFFDB and print as more than two digits.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    text += digits;
  }
  return text;
}

}  // namespace

TEST(Vst3InterfaceIds, PlainOrderIsEachWordBigEndian) {
  for (const IidCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Plain order writes the words one after another, highest byte first, so the text is the four
    // words read from left to right.
    EXPECT_EQ(Hex(MakeUid(c.l1, c.l2, c.l3, c.l4, UidOrder::kPlain).bytes), c.plain);
  }
}

TEST(Vst3InterfaceIds, ComOrderIsTheGuidMemoryImage) {
  for (const IidCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A GUID in memory is a 32-bit field, two 16-bit fields and eight single bytes. On a
    // little-endian machine the first three fields are byte-reversed, and the eight single bytes
    // keep their order.
    EXPECT_EQ(Hex(MakeUid(c.l1, c.l2, c.l3, c.l4, UidOrder::kCom).bytes), c.com);
  }
}

// The constants are what the plug-in compares and hands out: Windows hosts
// speak COM order, Linux hosts plain order.
TEST(Vst3InterfaceIds, ConstantsHoldThisTargetsBytes) {
#if defined(_WIN32)
  EXPECT_EQ(kTargetUidOrder, UidOrder::kCom);
#else
  EXPECT_EQ(kTargetUidOrder, UidOrder::kPlain);
#endif
  // The other tests of byte order name the order they want. This one checks what a build for the
  // current system really holds.
  for (const IidCase& c : kCases) {
    SCOPED_TRACE(c.name);
#if defined(_WIN32)
    EXPECT_EQ(Hex(c.constant->bytes), c.com);
#else
    EXPECT_EQ(Hex(c.constant->bytes), c.plain);
#endif
    // Without an order argument MakeUid has to give the same bytes as the constants. Otherwise ids
    // built elsewhere with the default would not match them.
    EXPECT_EQ(Hex(MakeUid(c.l1, c.l2, c.l3, c.l4).bytes), Hex(c.constant->bytes));
  }
}

TEST(Vst3InterfaceIds, OrdersDifferOnlyInTheFirstEightBytes) {
  for (const IidCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string plain = Hex(MakeUid(c.l1, c.l2, c.l3, c.l4, UidOrder::kPlain).bytes);
    const std::string com = Hex(MakeUid(c.l1, c.l2, c.l3, c.l4, UidOrder::kCom).bytes);
    // Sixteen hex digits stand for the first eight bytes, so substr(16) leaves bytes 8 to 15.
    EXPECT_EQ(plain.substr(16), com.substr(16));
  }
}

// A copied row would make one interface answer for another.
TEST(Vst3InterfaceIds, EveryInterfaceHasItsOwnIdentifier) {
  for (const IidCase& a : kCases) {
    for (const IidCase& b : kCases) {
      // Rows are told apart by address, not by content, so a row that was copied in full is still
      // compared with its source and fails.
      if (&a == &b) continue;
      SCOPED_TRACE(std::string(a.name) + " vs " + b.name);
      EXPECT_FALSE(SameIid(a.constant->bytes, b.constant->bytes));
    }
  }
}

TEST(Vst3InterfaceIds, SameIidComparesAllSixteenBytes) {
  Uid first = kIComponentIid;
  // One flipped bit at either end of the array catches a comparison that starts late or stops
  // early.
  first.bytes[0] ^= 1;
  Uid last = kIComponentIid;
  // This flips the top bit, and the cast keeps the constant within char's type.
  last.bytes[15] ^= static_cast<char>(0x80);
  const Uid copy = kIComponentIid;
  // Two null pointers count as different, so a missing id can never match another missing id.
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"itself", kIComponentIid.bytes, kIComponentIid.bytes, true},
      {"a copy", kIComponentIid.bytes, copy.bytes, true},
      {"first byte differs", kIComponentIid.bytes, first.bytes, false},
      {"last byte differs", kIComponentIid.bytes, last.bytes, false},
      {"other interface", kIComponentIid.bytes, kIAudioProcessorIid.bytes, false},
      {"null first", nullptr, kIComponentIid.bytes, false},
      {"null second", kIComponentIid.bytes, nullptr, false},
      {"both null", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameIid(c.a, c.b), c.same);
  }
}

// Section 2's rule for class ids: built from four words, the bytes print as
// the same 32 hex digits on both systems, because Windows hosts read the
// first eight back as a GUID's l1, hi16(l2) and lo16(l2), little-endian.
TEST(Vst3InterfaceIds, ClassIdFromFourWordsPrintsAsTheWordsOnBothSystems) {
  // All sixteen bytes differ from one another, so any byte that lands in the wrong place changes
  // the text.
  const Uid plain = MakeUid(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, UidOrder::kPlain);
  const Uid com = MakeUid(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, UidOrder::kCom);
  EXPECT_EQ(Hex(plain.bytes), "112233445566778899AABBCCDDEEFF00");
  EXPECT_EQ(Hex(com.bytes),
            "4433221166558877"
            "99AABBCCDDEEFF00");

  // Returns unsigned so that shifting a byte left by 24 below stays defined even when its top bit
  // is set.
  auto at = [&com](int i) { return static_cast<unsigned>(static_cast<unsigned char>(com.bytes[i])); };
  char guidText[40];
  // Reads the fields back as a Windows host does. Bytes 44 33 22 11 give 0x11223344, 66 55 give
  // 0x5566 and 88 77 give 0x7788, which print as 1122334455667788.
  std::snprintf(guidText, sizeof guidText, "%08X%04X%04X", at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24,
                at(4) | at(5) << 8, at(6) | at(7) << 8);
  // Adding the eight bytes that were not reordered gives the same 32 digits as plain order.
  EXPECT_EQ(std::string(guidText) + Hex(com.bytes).substr(16), Hex(plain.bytes));
}

}  // namespace vst3
}  // namespace lumeta
