#pragma once

// Interface and class identifiers: 16 bytes built from four 32-bit words
// whose first eight bytes are laid out differently on Windows (VST3 ABI
// facts, section 2), and the identifiers of every interface this plug-in
// speaks.

#include "vst3/Vst3Types.h"

namespace lumeta {
namespace vst3 {

// How the four words l1 l2 l3 l4 become bytes (section 2):
//   kPlain  l1, l2, l3, l4, each big-endian (Linux).
//   kCom    l1 little-endian, then the upper and the lower half of l2, each
//           little-endian, then l3 and l4 big-endian: the memory image of
//           the Windows GUID {l1-hi16(l2)-lo16(l2)-l3 l4} (Windows).
// Only the first eight bytes differ. Class ids follow the same rule, so a
// class id built from four words prints as the same 32 hex digits in hosts
// of both systems.
enum class UidOrder { kPlain, kCom };

#if defined(_WIN32)
constexpr UidOrder kTargetUidOrder = UidOrder::kCom;
#else
constexpr UidOrder kTargetUidOrder = UidOrder::kPlain;
#endif

// An identifier as a value: constant expressions cannot hand out a raw
// array, so the TUID sits in a record, and `bytes` is what interface
// methods take.
struct Uid {
  TUID bytes;
};

namespace uid_detail {
constexpr int8 ByteOf(uint32 word, int shift) noexcept { return static_cast<int8>((word >> shift) & 0xFFu); }
constexpr void PutBigEndian(Uid& uid, int at, uint32 word) noexcept {
  uid.bytes[at] = ByteOf(word, 24);
  uid.bytes[at + 1] = ByteOf(word, 16);
  uid.bytes[at + 2] = ByteOf(word, 8);
  uid.bytes[at + 3] = ByteOf(word, 0);
}
}  // namespace uid_detail

constexpr Uid MakeUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4, UidOrder order = kTargetUidOrder) noexcept {
  Uid uid{};
  if (order == UidOrder::kCom) {
    uid.bytes[0] = uid_detail::ByteOf(l1, 0);
    uid.bytes[1] = uid_detail::ByteOf(l1, 8);
    uid.bytes[2] = uid_detail::ByteOf(l1, 16);
    uid.bytes[3] = uid_detail::ByteOf(l1, 24);
    uid.bytes[4] = uid_detail::ByteOf(l2, 16);
    uid.bytes[5] = uid_detail::ByteOf(l2, 24);
    uid.bytes[6] = uid_detail::ByteOf(l2, 0);
    uid.bytes[7] = uid_detail::ByteOf(l2, 8);
  } else {
    uid_detail::PutBigEndian(uid, 0, l1);
    uid_detail::PutBigEndian(uid, 4, l2);
  }
  uid_detail::PutBigEndian(uid, 8, l3);
  uid_detail::PutBigEndian(uid, 12, l4);
  return uid;
}

// True when both point at the same 16 bytes' values; false when either is
// null, since a host's null names no interface.
bool SameIid(const TUID a, const TUID b) noexcept;  // [any-thread]

// The interface identifiers of section 2, in this target's order. FUnknown
// is COM's IUnknown and reads the same in both orders.
constexpr Uid kFUnknownIid = MakeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
constexpr Uid kIPluginBaseIid = MakeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
constexpr Uid kIPluginFactoryIid = MakeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
constexpr Uid kIPluginFactory2Iid = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
constexpr Uid kIPluginFactory3Iid = MakeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
constexpr Uid kIComponentIid = MakeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
constexpr Uid kIAudioProcessorIid = MakeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
constexpr Uid kIProcessContextRequirementsIid = MakeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
constexpr Uid kIEditControllerIid = MakeUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
constexpr Uid kIEditController2Iid = MakeUid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
constexpr Uid kIUnitInfoIid = MakeUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
constexpr Uid kIProgramListDataIid = MakeUid(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);
constexpr Uid kIConnectionPointIid = MakeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
constexpr Uid kIMessageIid = MakeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
constexpr Uid kIAttributeListIid = MakeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
constexpr Uid kIBStreamIid = MakeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
constexpr Uid kISizeableStreamIid = MakeUid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);
constexpr Uid kIParameterChangesIid = MakeUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
constexpr Uid kIParamValueQueueIid = MakeUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
constexpr Uid kIEventListIid = MakeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
constexpr Uid kIComponentHandlerIid = MakeUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
constexpr Uid kIComponentHandler2Iid = MakeUid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
constexpr Uid kIUnitHandlerIid = MakeUid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
constexpr Uid kIHostApplicationIid = MakeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
constexpr Uid kIPlugViewIid = MakeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
constexpr Uid kIPlugFrameIid = MakeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
constexpr Uid kIPlugViewContentScaleSupportIid = MakeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
// The run loop and its two handlers exist on Linux hosts only; they are
// declared everywhere so that one source serves every target.
constexpr Uid kIRunLoopIid = MakeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
constexpr Uid kIEventHandlerIid = MakeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
constexpr Uid kITimerHandlerIid = MakeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

}  // namespace vst3
}  // namespace lumeta
