/*
 * Checks how AnswerQuery picks a pointer from a table of interface offers, using a small object
 * that derives from three interfaces. Each test makes its own Multi, asks it through
 * queryInterface and then reads its public counters, which show what method a returned pointer
 * reached and how many references were taken. The count starts at 1 for the object itself, so
 * anything above that was handed out by a query and not yet released.
 */
#include <gtest/gtest.h>

#include "vst3/Vst3Query.h"

namespace lumeta {
namespace vst3 {

// An object with several interfaces has one vtable pointer per interface;
// a host that asks for one must get that interface's sub-object, with a
// reference it will release, and a plain "no" with a null pointer for
// anything else.

namespace {

// Lives on the stack in these tests, so release only lowers the count and deletes nothing; the
// fields stay readable afterwards.
class Multi final : public IPluginFactory2, public IEventHandler, public ITimerHandler {
 public:
  tresult LUMETA_VST3_CALL queryInterface(const TUID iid, void** obj) noexcept override {
    // Each cast fixes the address of one base sub-object. The first three identifiers share the
    // IPluginFactory2 sub-object, so they give the same pointer.
    const InterfaceOffer offers[] = {
        {&kFUnknownIid, static_cast<IPluginFactory2*>(this)},
        {&kIPluginFactoryIid, static_cast<IPluginFactory2*>(this)},
        {&kIPluginFactory2Iid, static_cast<IPluginFactory2*>(this)},
        {&kIEventHandlerIid, static_cast<IEventHandler*>(this)},
        {&kITimerHandlerIid, static_cast<ITimerHandler*>(this)},
    };
    return AnswerQuery(iid, obj, offers);
  }
  uint32 LUMETA_VST3_CALL addRef() noexcept override { return ++count; }
  uint32 LUMETA_VST3_CALL release() noexcept override { return --count; }

  tresult LUMETA_VST3_CALL getFactoryInfo(PFactoryInfo*) noexcept override { return kNotImplemented; }
  int32 LUMETA_VST3_CALL countClasses() noexcept override { return 0; }
  tresult LUMETA_VST3_CALL getClassInfo(int32, PClassInfo*) noexcept override { return kNotImplemented; }
  tresult LUMETA_VST3_CALL createInstance(FIDString, FIDString, void**) noexcept override { return kNotImplemented; }
  tresult LUMETA_VST3_CALL getClassInfo2(int32, PClassInfo2*) noexcept override {
    ++classInfo2Calls;
    return kResultOk;
  }
  void LUMETA_VST3_CALL onFDIsSet(int fd) noexcept override { lastFd = fd; }
  void LUMETA_VST3_CALL onTimer() noexcept override { ++timerCalls; }

  uint32 count = 1;
  int classInfo2Calls = 0;
  int lastFd = -1;
  int timerCalls = 0;
};

}  // namespace

TEST(Vst3Query, AnswersTheSubObjectOfTheAskedInterfaceWithOneReference) {
  Multi object;
  struct Case {
    const char* name;
    const Uid* iid;
    // Held as void* so that the check compares raw addresses, with no adjustment between bases.
    void* face;
  };
  const Case cases[] = {
      {"FUnknown", &kFUnknownIid, static_cast<IPluginFactory2*>(&object)},
      {"IPluginFactory (a parent)", &kIPluginFactoryIid, static_cast<IPluginFactory2*>(&object)},
      {"IPluginFactory2", &kIPluginFactory2Iid, static_cast<IPluginFactory2*>(&object)},
      {"IEventHandler", &kIEventHandlerIid, static_cast<IEventHandler*>(&object)},
      {"ITimerHandler", &kITimerHandlerIid, static_cast<ITimerHandler*>(&object)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32 before = object.count;
    void* answer = reinterpret_cast<void*>(&object.lastFd);  // stale on purpose: must be overwritten
    EXPECT_EQ(object.queryInterface(c.iid->bytes, &answer), kResultOk);
    EXPECT_EQ(answer, c.face);
    EXPECT_EQ(object.count, before + 1);
    // Gives the reference back through the answer itself, so the count is 1 again when the next
    // case begins.
    static_cast<FUnknown*>(answer)->release();
  }
  // The later bases do not start at the object: a query answering the
  // object's address would hand out the wrong vtable.
  EXPECT_NE(static_cast<void*>(static_cast<ITimerHandler*>(&object)), static_cast<void*>(&object));
}

TEST(Vst3Query, PointerHandedOutCallsTheAskedInterface) {
  Multi object;
  void* answer = nullptr;
  // A void* carries no type, so the cast back is right only if the query stored the address of
  // exactly this base.
  ASSERT_EQ(object.queryInterface(kITimerHandlerIid.bytes, &answer), kResultOk);
  static_cast<ITimerHandler*>(answer)->onTimer();
  EXPECT_EQ(object.timerCalls, 1);
  ASSERT_EQ(object.queryInterface(kIEventHandlerIid.bytes, &answer), kResultOk);
  static_cast<IEventHandler*>(answer)->onFDIsSet(7);
  EXPECT_EQ(object.lastFd, 7);
  ASSERT_EQ(object.queryInterface(kIPluginFactory2Iid.bytes, &answer), kResultOk);
  // The null is harmless here because Multi only counts the call and does not touch the pointer.
  EXPECT_EQ(static_cast<IPluginFactory2*>(answer)->getClassInfo2(0, nullptr), kResultOk);
  EXPECT_EQ(object.classInfo2Calls, 1);
  // One reference from the start plus three from the queries above, none of them released: 1 + 3 =
  // 4.
  EXPECT_EQ(object.count, 4u);
}

TEST(Vst3Query, OtherInterfacesGetNullAndNoInterfaceWithoutAReference) {
  Multi object;
  Uid nearMiss = kIPluginFactory2Iid;
  // Flips one bit of the last byte, so a comparison that stopped after 15 bytes would wrongly
  // match.
  nearMiss.bytes[15] ^= 1;
  // The other byte order of an identifier is not that identifier.
  const Uid otherOrder = MakeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB,
                                 kTargetUidOrder == UidOrder::kCom ? UidOrder::kPlain : UidOrder::kCom);
  struct Case {
    const char* name;
    const char* iid;
  };
  const Case cases[] = {
      {"IPluginFactory3 (a child)", kIPluginFactory3Iid.bytes},
      {"IComponent", kIComponentIid.bytes},
      {"last byte differs", nearMiss.bytes},
      {"IPluginFactory2 in the other byte order", otherOrder.bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts non-null, so the check for null passes only if the refusal itself clears it.
    void* answer = &object;
    EXPECT_EQ(object.queryInterface(c.iid, &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(object.count, 1u);
  }
}

TEST(Vst3Query, NullArgumentsAreRefusedWithoutAReference) {
  Multi object;
  EXPECT_EQ(object.queryInterface(kFUnknownIid.bytes, nullptr), kInvalidArgument);
  void* answer = &object;
  // Unlike the call above, this one has a place for the answer, which must be cleared.
  EXPECT_EQ(object.queryInterface(nullptr, &answer), kInvalidArgument);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(object.count, 1u);
}

}  // namespace vst3
}  // namespace lumeta
