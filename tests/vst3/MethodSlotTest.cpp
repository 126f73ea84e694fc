/*
 * Reads function pointers out of interface vtables, calls them and compares what the reached
 * method recorded with what was sent. Each test defines a local class for one interface, whose
 * overrides forward to Hit; that fills the object's Recorder with slot, argument count and
 * argument bits, and returns the Answer for the slot. ExpectSlot is the calling side: it clears
 * the same Recorder, calls through the table and compares slot, arguments and result. Both sides
 * turn values into 64 bits with Bits, so a difference in width or sign can show. Compile-time
 * checks on layout and inheritance come before the tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {
namespace vst3 {

// A host reaches a method by its slot in the vtable, not by its name, and
// passes the arguments in the convention of its target. So each interface
// is implemented here by a recorder whose methods note the slot the
// interface's facts give them and the arguments they received; the test
// then calls every slot through the raw table, as a C host would, with the
// argument types of the facts' tables, and checks that the method of that
// slot ran, saw exactly those arguments and that its answer came back. A
// method declared out of order, an argument of the wrong type or a wrong
// calling convention fails; a missing or extra method does not compile.

namespace {

// The convention a host calls with, spelled here from the facts rather
// than taken from the declarations under test: __stdcall on Windows x86,
// with `this` as the first stack argument; the platform's own elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define SLOT_CALL __attribute__((stdcall))
#else
#define SLOT_CALL
#endif

// An argument's value as bits, so that one record holds any argument.
template <typename T>
std::uint64_t Bits(T value) {
  // The branches must be constexpr: a cast that is valid for a pointer does not compile for a
  // double, so the branches that don't fit T have to be discarded.
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    // Every float fits a double exactly, so widening loses nothing and both types share one path.
    // For example, -2.5f is recorded as the bits of the double -2.5.
    const double wide = value;
    std::uint64_t bits;
    // Copying the bits makes the later comparison one of representation, not of value: 0.0 and
    // -0.0 would count as different.
    std::memcpy(&bits, &wide, sizeof bits);
    return bits;
  } else {
    // Signed types are sign-extended and unsigned ones zero-extended. The int32 value -5 becomes
    // 0xFFFFFFFFFFFFFFFB, but a method that took it as uint32 would record 0x00000000FFFFFFFB, and
    // the comparison would fail.
    return static_cast<std::uint64_t>(value);
  }
}

// What the method of a slot answers: distinct per slot, of its result type.
template <typename R>
R Answer(int slot) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    // A made-up address that is compared but not dereferenced. Slot 17 gives 0x10000 + 272 =
    // 0x10110.
    return reinterpret_cast<R>(static_cast<std::uintptr_t>(0x10000 + 16 * slot));
  } else if constexpr (std::is_floating_point_v<R>) {
    // A quarter is exact in binary, so slot 12 answers exactly 12.25. The fraction would be lost
    // if the result passed through an integer on its way back.
    return static_cast<R>(slot) + static_cast<R>(0.25);
  } else {
    // Slot 5 answers 0x4005. The offset keeps answers away from small values such as 0 and 1,
    // which a register might hold by chance.
    return static_cast<R>(0x4000 + slot);
  }
}

// What the last method called on an object saw. ExpectSlot resets it before a call and Hit fills
// it during the call, so it describes one call at a time.
struct Recorder {
  static constexpr int kMaxArgs = 6;
  // The value -1 means that no method has reported yet. Slot 0 is a real slot and 0 a real
  // argument count, so zero could not serve for that.
  int slot = -1;
  int count = -1;
  std::uint64_t args[kMaxArgs] = {};
};

// R is named by the caller and A is deduced from what the method passes on, so the method's own
// declared parameter types decide how the bits are widened. Reference parameters must be handed
// over by address, since a plain reference would be copied and its address lost.
template <typename R, typename... A>
R Hit(Recorder& rec, int slot, A... args) noexcept {
  // The comparison is strict, so at most five arguments are accepted, which is what getUnitByBus
  // needs.
  static_assert(sizeof...(A) < Recorder::kMaxArgs, "room for every argument");
  // The extra 0 keeps the array from being empty for methods without arguments, as C++ has no
  // arrays of length zero. The count leaves it out.
  const std::uint64_t bits[] = {Bits(args)..., 0};
  rec.slot = slot;
  rec.count = static_cast<int>(sizeof...(A));
  for (int i = 0; i < rec.count; ++i) rec.args[i] = bits[i];
  return Answer<R>(slot);
}

// Calls slot `slot` of the interface at `face` as a host does, and checks
// which method ran, what it saw and what it answered.
template <typename R, typename... A>
void ExpectSlot(void* face, Recorder& rec, int slot, const char* name, A... args) {
  // Names the slot in each failure message, since the checks below are shared by every interface.
  SCOPED_TRACE(std::string("slot ") + std::to_string(slot) + " " + name);
  using Entry = R(SLOT_CALL*)(void* self, A...);
  // An object with virtual methods starts with the pointer to its table on the ABIs used here, so
  // the first pointer-sized bytes at face are the table's address. Copying them with memcpy avoids
  // reading the object through an unrelated type.
  void* const* table;
  std::memcpy(&table, face, sizeof table);
  Entry entry;
  static_assert(sizeof entry == sizeof table[0], "a slot holds a function pointer");
  // The entry is copied as raw bytes because C++ has no static_cast from void* to a function
  // pointer. The assertion above makes sure that both have the same size.
  std::memcpy(&entry, &table[slot], sizeof entry);
  // Without this reset, a call that reached no recording method could pass on the values left by
  // the call before it.
  rec = Recorder{};
  // A void result cannot be stored in a variable, so the call needs a branch of its own. For such
  // methods the recorder alone shows that the call arrived.
  if constexpr (std::is_void_v<R>) {
    entry(face, args...);
  } else {
    const R answer = entry(face, args...);
    // Both results are compared as bits. That also keeps GoogleTest from printing a made-up char
    // pointer as if it were a string.
    EXPECT_EQ(Bits(answer), Bits(Answer<R>(slot))) << "the answer did not come back";
  }
  EXPECT_EQ(rec.slot, slot) << "another method sits in this slot";
  // A is deduced here from the test's arguments. That is why the tests write int32{-5} or
  // TBool{1}: the braces fix the type that is sent, whatever the method declares.
  const std::uint64_t sent[] = {Bits(args)..., 0};
  // Stops this check when the counts differ, because the loop below takes its bound from the
  // recorded count and uses it to index sent as well.
  ASSERT_EQ(rec.count, static_cast<int>(sizeof...(A)));
  for (int i = 0; i < rec.count; ++i) EXPECT_EQ(rec.args[i], sent[i]) << "argument " << i;
}

// Implementations of the shared prefixes.

template <class I>
class Unknown : public I {
 public:
  // Nothing is looked up and *obj is not written; the method just reports its arguments. The array
  // parameter iid arrives as a pointer, so its address is what gets recorded.
  tresult LUMETA_VST3_CALL queryInterface(const TUID iid, void** obj) noexcept override {
    return Hit<tresult>(rec, 0, iid, obj);
  }
  // No references are counted. The objects are local variables of the tests, so a call to release
  // must not delete anything.
  uint32 LUMETA_VST3_CALL addRef() noexcept override { return Hit<uint32>(rec, 1); }
  uint32 LUMETA_VST3_CALL release() noexcept override { return Hit<uint32>(rec, 2); }

  // Converts to the interface type first, so that the void pointer is the address a host would
  // hold for that interface. The table is read from exactly there.
  void* Face() { return static_cast<I*>(this); }

  // Public, because the tests hand it to ExpectSlot next to the face. Both must come from the same
  // object, or the checks would read a record the call did not write.
  Recorder rec;
};

// Adds slots 3 and 4 for interfaces that extend IPluginBase, so IComponent and IEditController can
// share them and continue at slot 5.
template <class I>
class PluginBaseOf : public Unknown<I> {
 public:
  tresult LUMETA_VST3_CALL initialize(FUnknown* context) noexcept override {
    // The base class depends on I, so rec has to be reached through this; a bare name would not be
    // looked up in that base.
    return Hit<tresult>(this->rec, 3, context);
  }
  tresult LUMETA_VST3_CALL terminate() noexcept override { return Hit<tresult>(this->rec, 4); }
};

// Holds the slots that the three factory interfaces share. The helper templates are stacked in the
// same way as the interfaces, so one set of overrides serves each later version.
template <class I>
class FactoryOf : public Unknown<I> {
 public:
  tresult LUMETA_VST3_CALL getFactoryInfo(PFactoryInfo* info) noexcept override {
    return Hit<tresult>(this->rec, 3, info);
  }
  int32 LUMETA_VST3_CALL countClasses() noexcept override { return Hit<int32>(this->rec, 4); }
  tresult LUMETA_VST3_CALL getClassInfo(int32 index, PClassInfo* info) noexcept override {
    return Hit<tresult>(this->rec, 5, index, info);
  }
  tresult LUMETA_VST3_CALL createInstance(FIDString cid, FIDString iid, void** obj) noexcept override {
    return Hit<tresult>(this->rec, 6, cid, iid, obj);
  }
};

// Adds the single slot of the second factory version. It is used with IPluginFactory3 too, whose
// own methods follow at slot 8.
template <class I>
class Factory2Of : public FactoryOf<I> {
 public:
  tresult LUMETA_VST3_CALL getClassInfo2(int32 index, PClassInfo2* info) noexcept override {
    return Hit<tresult>(this->rec, 7, index, info);
  }
};

// Distinct values to pass; pointers point at distinct places.
char gBytes[64];
// The address of this pointer is what gets passed as the out argument of createInstance; the
// recorders leave its value alone.
void* gTarget = nullptr;
FIDString const kText = "text";

// Checks the three slots that every interface starts with. The tests run it first, directly or
// through a longer prefix check, before they look at the interface's own methods.
void ExpectUnknownSlots(void* face, Recorder& rec) {
  void* out = nullptr;
  // The cast gives the argument the type that a const TUID parameter has once the array has
  // decayed to a pointer.
  ExpectSlot<tresult>(face, rec, 0, "queryInterface", static_cast<const char*>(gBytes), &out);
  ExpectSlot<uint32>(face, rec, 1, "addRef");
  ExpectSlot<uint32>(face, rec, 2, "release");
}

void ExpectPluginBaseSlots(void* face, Recorder& rec) {
  ExpectUnknownSlots(face, rec);
  // Not a real object, just an address inside gBytes in the shape of an interface pointer. That is
  // enough because the recorder stores the pointer and does not call through it.
  ExpectSlot<tresult>(face, rec, 3, "initialize", reinterpret_cast<FUnknown*>(gBytes + 8));
  ExpectSlot<tresult>(face, rec, 4, "terminate");
}

// The structures are zeroed locals whose addresses serve as arguments. They need no content, since
// the recorders do not read or fill them.
void ExpectFactorySlots(void* face, Recorder& rec) {
  ExpectUnknownSlots(face, rec);
  PFactoryInfo factoryInfo{};
  PClassInfo classInfo{};
  ExpectSlot<tresult>(face, rec, 3, "getFactoryInfo", &factoryInfo);
  ExpectSlot<int32>(face, rec, 4, "countClasses");
  // A negative index would be wrong for a real factory, but here it shows whether the sign
  // survives the call.
  ExpectSlot<tresult>(face, rec, 5, "getClassInfo", int32{-5}, &classInfo);
  // The class id and the interface id have the same type, so they point 16 bytes apart; if they
  // were swapped, arguments 0 and 1 would both fail.
  ExpectSlot<tresult>(face, rec, 6, "createInstance", FIDString{gBytes}, FIDString{gBytes + 16}, &gTarget);
}

// Runs the checks of the first factory version too, because a later version has to keep the
// earlier slots where they were.
void ExpectFactory2Slots(void* face, Recorder& rec) {
  ExpectFactorySlots(face, rec);
  PClassInfo2 classInfo2{};
  ExpectSlot<tresult>(face, rec, 7, "getClassInfo2", int32{0x7123}, &classInfo2);
}

}  // namespace

// Interfaces are nothing but a vtable pointer: no data, no destructor in
// the table.
template <class I>
constexpr bool kIsBareInterface =
    std::is_abstract_v<I>&& std::is_polymorphic_v<I> && !std::has_virtual_destructor_v<I> &&
    sizeof(I) == sizeof(void*) && std::is_base_of_v<FUnknown, I>;
// A data member would make the object larger than one pointer. A virtual destructor would take up
// table entries of its own and push the methods declared after it to other slots. Either one would
// break callers that know just the table.
static_assert(kIsBareInterface<FUnknown> && kIsBareInterface<IPluginBase> && kIsBareInterface<IPluginFactory> &&
                  kIsBareInterface<IPluginFactory2> && kIsBareInterface<IPluginFactory3> &&
                  kIsBareInterface<IComponent> && kIsBareInterface<IAudioProcessor> &&
                  kIsBareInterface<IProcessContextRequirements> && kIsBareInterface<IEditController> &&
                  kIsBareInterface<IEditController2> && kIsBareInterface<IUnitInfo> &&
                  kIsBareInterface<IProgramListData> && kIsBareInterface<IConnectionPoint> &&
                  kIsBareInterface<IMessage> && kIsBareInterface<IAttributeList> && kIsBareInterface<IBStream> &&
                  kIsBareInterface<ISizeableStream> && kIsBareInterface<IParameterChanges> &&
                  kIsBareInterface<IParamValueQueue> && kIsBareInterface<IEventList> &&
                  kIsBareInterface<IComponentHandler> && kIsBareInterface<IComponentHandler2> &&
                  kIsBareInterface<IUnitHandler> && kIsBareInterface<IHostApplication> && kIsBareInterface<IPlugView> &&
                  kIsBareInterface<IPlugFrame> && kIsBareInterface<IPlugViewContentScaleSupport> &&
                  kIsBareInterface<IRunLoop> && kIsBareInterface<IEventHandler> && kIsBareInterface<ITimerHandler>,
              "every interface is a bare vtable pointer");

// The parents of section 3; every other interface extends FUnknown alone.
static_assert(std::is_base_of_v<IPluginBase, IComponent> && std::is_base_of_v<IPluginBase, IEditController> &&
                  std::is_base_of_v<IPluginFactory, IPluginFactory2> &&
                  std::is_base_of_v<IPluginFactory2, IPluginFactory3>,
              "parents of section 3");
// These interfaces stand beside the ones they extend in meaning, so their own methods start at
// slot 3, right after those of FUnknown. If IEditController2 derived from IEditController,
// setKnobMode would move from slot 3 to slot 18.
static_assert(!std::is_base_of_v<IPluginBase, IAudioProcessor> &&
                  !std::is_base_of_v<IEditController, IEditController2> &&
                  !std::is_base_of_v<IComponentHandler, IComponentHandler2>,
              "extensions that are not children");

// The class body is empty because the Unknown helper already overrides all that FUnknown declares.
// The same holds for the next three tests and their helpers.
TEST(Vst3MethodSlots, FUnknown) {
  class Impl final : public Unknown<FUnknown> {
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
}

TEST(Vst3MethodSlots, IPluginBase) {
  class Impl final : public PluginBaseOf<IPluginBase> {
  } impl;
  ExpectPluginBaseSlots(impl.Face(), impl.rec);
}

TEST(Vst3MethodSlots, IPluginFactory) {
  class Impl final : public FactoryOf<IPluginFactory> {
  } impl;
  ExpectFactorySlots(impl.Face(), impl.rec);
}

TEST(Vst3MethodSlots, IPluginFactory2) {
  class Impl final : public Factory2Of<IPluginFactory2> {
  } impl;
  ExpectFactory2Slots(impl.Face(), impl.rec);
}

// Slots 0 to 7 come from the helpers, so the local class supplies just the two methods that the
// third version adds.
TEST(Vst3MethodSlots, IPluginFactory3) {
  class Impl final : public Factory2Of<IPluginFactory3> {
   public:
    tresult LUMETA_VST3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept override {
      return Hit<tresult>(rec, 8, index, info);
    }
    tresult LUMETA_VST3_CALL setHostContext(FUnknown* context) noexcept override {
      return Hit<tresult>(rec, 9, context);
    }
  } impl;
  ExpectFactory2Slots(impl.Face(), impl.rec);
  PClassInfoW info{};
  ExpectSlot<tresult>(impl.Face(), impl.rec, 8, "getClassInfoUnicode", int32{3}, &info);
  // The address differs from the gBytes + 8 sent to initialize, the other method here that takes a
  // context, so the two calls send different values.
  ExpectSlot<tresult>(impl.Face(), impl.rec, 9, "setHostContext", reinterpret_cast<FUnknown*>(gBytes + 4));
}

// The methods are overridden in slot order, but that order has no effect: the table follows the
// order of the interface's declarations. The number given to Hit is the expected position, and a
// mismatch between the two is what the test looks for.
TEST(Vst3MethodSlots, IComponent) {
  class Impl final : public PluginBaseOf<IComponent> {
   public:
    tresult LUMETA_VST3_CALL getControllerClassId(TUID classId) noexcept override {
      return Hit<tresult>(rec, 5, classId);
    }
    tresult LUMETA_VST3_CALL setIoMode(IoMode mode) noexcept override { return Hit<tresult>(rec, 6, mode); }
    int32 LUMETA_VST3_CALL getBusCount(MediaType type, BusDirection dir) noexcept override {
      return Hit<int32>(rec, 7, type, dir);
    }
    tresult LUMETA_VST3_CALL getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) noexcept override {
      // A reference parameter travels as a pointer, so the recorder notes &bus and the test sends
      // &bus from its side. The two addresses agree when the method got the caller's own structure
      // and not a copy.
      return Hit<tresult>(rec, 8, type, dir, index, &bus);
    }
    tresult LUMETA_VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) noexcept override {
      return Hit<tresult>(rec, 9, &inInfo, &outInfo);
    }
    tresult LUMETA_VST3_CALL activateBus(MediaType type, BusDirection dir, int32 index, TBool state) noexcept override {
      return Hit<tresult>(rec, 10, type, dir, index, state);
    }
    tresult LUMETA_VST3_CALL setActive(TBool state) noexcept override { return Hit<tresult>(rec, 11, state); }
    tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept override { return Hit<tresult>(rec, 12, state); }
    tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept override { return Hit<tresult>(rec, 13, state); }
  } impl;
  void* face = impl.Face();
  ExpectPluginBaseSlots(face, impl.rec);
  BusInfo bus{};
  RoutingInfo in{}, out{};
  // The array parameter has decayed to a char pointer, so a plain address within gBytes has the
  // right type.
  ExpectSlot<tresult>(face, impl.rec, 5, "getControllerClassId", gBytes + 32);
  ExpectSlot<tresult>(face, impl.rec, 6, "setIoMode", IoMode{2});
  // The direction -9 is not a meaningful one. It is sent because a negative value shows a wrong
  // width or sign that 0 or 1 would hide.
  ExpectSlot<int32>(face, impl.rec, 7, "getBusCount", MediaType{1}, BusDirection{-9});
  ExpectSlot<tresult>(face, impl.rec, 8, "getBusInfo", MediaType{1}, BusDirection{-9}, int32{77}, &bus);
  // Both parameters have the same type, so separate objects are needed to notice a swap.
  ExpectSlot<tresult>(face, impl.rec, 9, "getRoutingInfo", &in, &out);
  ExpectSlot<tresult>(face, impl.rec, 10, "activateBus", MediaType{-2}, BusDirection{1}, int32{5}, TBool{1});
  ExpectSlot<tresult>(face, impl.rec, 11, "setActive", TBool{1});
  // setState and getState have the same signature, so the compiler would not notice if they
  // changed places. The slot number each one records is what tells them apart.
  ExpectSlot<tresult>(face, impl.rec, 12, "setState", reinterpret_cast<IBStream*>(gBytes + 12));
  ExpectSlot<tresult>(face, impl.rec, 13, "getState", reinterpret_cast<IBStream*>(gBytes + 20));
}

// Tests an interface that derives from FUnknown directly: its own slots run from 3 to 10, without
// the two of IPluginBase in between.
TEST(Vst3MethodSlots, IAudioProcessor) {
  class Impl final : public Unknown<IAudioProcessor> {
   public:
    tresult LUMETA_VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                int32 numOuts) noexcept override {
      // The arrays are recorded as pointers and their elements are not read, so the counts passed
      // along do not matter to the recorder.
      return Hit<tresult>(rec, 3, inputs, numIns, outputs, numOuts);
    }
    tresult LUMETA_VST3_CALL getBusArrangement(BusDirection dir, int32 index,
                                               SpeakerArrangement& arr) noexcept override {
      return Hit<tresult>(rec, 4, dir, index, &arr);
    }
    tresult LUMETA_VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) noexcept override {
      return Hit<tresult>(rec, 5, symbolicSampleSize);
    }
    uint32 LUMETA_VST3_CALL getLatencySamples() noexcept override { return Hit<uint32>(rec, 6); }
    tresult LUMETA_VST3_CALL setupProcessing(ProcessSetup& setup) noexcept override {
      return Hit<tresult>(rec, 7, &setup);
    }
    tresult LUMETA_VST3_CALL setProcessing(TBool state) noexcept override { return Hit<tresult>(rec, 8, state); }
    tresult LUMETA_VST3_CALL process(ProcessData& data) noexcept override { return Hit<tresult>(rec, 9, &data); }
    uint32 LUMETA_VST3_CALL getTailSamples() noexcept override { return Hit<uint32>(rec, 10); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  SpeakerArrangement ins[2] = {}, outs[2] = {}, arr = 0;
  ProcessSetup setup{};
  ProcessData data{};
  // The counts 1 and 2 differ, as do the two arrays, so an exchange of inputs and outputs shows up
  // in all four arguments.
  ExpectSlot<tresult>(face, impl.rec, 3, "setBusArrangements", ins, int32{1}, outs, int32{2});
  ExpectSlot<tresult>(face, impl.rec, 4, "getBusArrangement", BusDirection{1}, int32{-4}, &arr);
  ExpectSlot<tresult>(face, impl.rec, 5, "canProcessSampleSize", int32{1});
  ExpectSlot<uint32>(face, impl.rec, 6, "getLatencySamples");
  ExpectSlot<tresult>(face, impl.rec, 7, "setupProcessing", &setup);
  ExpectSlot<tresult>(face, impl.rec, 8, "setProcessing", TBool{1});
  // The block data is empty. A real processor would look into it, but this one notes the address
  // and returns.
  ExpectSlot<tresult>(face, impl.rec, 9, "process", &data);
  ExpectSlot<uint32>(face, impl.rec, 10, "getTailSamples");
}

TEST(Vst3MethodSlots, IProcessContextRequirements) {
  class Impl final : public Unknown<IProcessContextRequirements> {
   public:
    uint32 LUMETA_VST3_CALL getProcessContextRequirements() noexcept override { return Hit<uint32>(rec, 3); }
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
  // A method without arguments is checked by its slot, by a count of zero and by the answer
  // 0x4003.
  ExpectSlot<uint32>(impl.Face(), impl.rec, 3, "getProcessContextRequirements");
}

// The longest table in these tests, with slots up to 17, and the one that mixes integer,
// floating-point and pointer results. The results matter as much as the arguments, because each
// kind may come back in a different register.
TEST(Vst3MethodSlots, IEditController) {
  class Impl final : public PluginBaseOf<IEditController> {
   public:
    tresult LUMETA_VST3_CALL setComponentState(IBStream* state) noexcept override {
      return Hit<tresult>(rec, 5, state);
    }
    tresult LUMETA_VST3_CALL setState(IBStream* state) noexcept override { return Hit<tresult>(rec, 6, state); }
    tresult LUMETA_VST3_CALL getState(IBStream* state) noexcept override { return Hit<tresult>(rec, 7, state); }
    int32 LUMETA_VST3_CALL getParameterCount() noexcept override { return Hit<int32>(rec, 8); }
    tresult LUMETA_VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) noexcept override {
      return Hit<tresult>(rec, 9, paramIndex, &info);
    }
    tresult LUMETA_VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                   String128 string) noexcept override {
      // The string parameter is an array that has decayed to a pointer and is passed on as it is,
      // while the value parameter of the next method is a reference and needs the address
      // operator.
      return Hit<tresult>(rec, 10, id, valueNormalized, string);
    }
    tresult LUMETA_VST3_CALL getParamValueByString(ParamID id, char16* string,
                                                   ParamValue& valueNormalized) noexcept override {
      return Hit<tresult>(rec, 11, id, string, &valueNormalized);
    }
    ParamValue LUMETA_VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) noexcept override {
      // A floating-point result comes back in another place than an integer one. If the return
      // type were wrong, the caller would not find 12.25 there.
      return Hit<ParamValue>(rec, 12, id, valueNormalized);
    }
    ParamValue LUMETA_VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) noexcept override {
      return Hit<ParamValue>(rec, 13, id, plainValue);
    }
    ParamValue LUMETA_VST3_CALL getParamNormalized(ParamID id) noexcept override {
      return Hit<ParamValue>(rec, 14, id);
    }
    tresult LUMETA_VST3_CALL setParamNormalized(ParamID id, ParamValue value) noexcept override {
      return Hit<tresult>(rec, 15, id, value);
    }
    tresult LUMETA_VST3_CALL setComponentHandler(IComponentHandler* handler) noexcept override {
      return Hit<tresult>(rec, 16, handler);
    }
    // Returns the made-up address 0x10110 as a view. The test compares it and must not use it as
    // an object.
    IPlugView* LUMETA_VST3_CALL createView(FIDString name) noexcept override { return Hit<IPlugView*>(rec, 17, name); }
  } impl;
  void* face = impl.Face();
  ExpectPluginBaseSlots(face, impl.rec);
  ParameterInfo info{};
  String128 text{};
  ParamValue value = 0;
  ExpectSlot<tresult>(face, impl.rec, 5, "setComponentState", reinterpret_cast<IBStream*>(gBytes + 4));
  ExpectSlot<tresult>(face, impl.rec, 6, "setState", reinterpret_cast<IBStream*>(gBytes + 8));
  ExpectSlot<tresult>(face, impl.rec, 7, "getState", reinterpret_cast<IBStream*>(gBytes + 12));
  ExpectSlot<int32>(face, impl.rec, 8, "getParameterCount");
  ExpectSlot<tresult>(face, impl.rec, 9, "getParameterInfo", int32{6}, &info);
  ExpectSlot<tresult>(face, impl.rec, 10, "getParamStringByValue", ParamID{0x7FFFFFF1}, ParamValue{0.625}, text);
  // This id has its top bit set. Taken as a signed 32-bit number it would be recorded as
  // 0xFFFFFFFF80000001 instead of 0x80000001. The string starts at text + 1 so that it differs
  // from the pointer sent in the call before.
  ExpectSlot<tresult>(face, impl.rec, 11, "getParamValueByString", ParamID{0x80000001}, text + 1, &value);
  ExpectSlot<ParamValue>(face, impl.rec, 12, "normalizedParamToPlain", ParamID{3}, ParamValue{0.125});
  // The two conversions share one signature, so a swap would compile. Besides the slot, the ids 3
  // and 4 and the values differ, and -1200.5 lies outside the range from 0 to 1.
  ExpectSlot<ParamValue>(face, impl.rec, 13, "plainParamToNormalized", ParamID{4}, ParamValue{-1200.5});
  ExpectSlot<ParamValue>(face, impl.rec, 14, "getParamNormalized", ParamID{5});
  ExpectSlot<tresult>(face, impl.rec, 15, "setParamNormalized", ParamID{6}, ParamValue{0.875});
  ExpectSlot<tresult>(face, impl.rec, 16, "setComponentHandler", reinterpret_cast<IComponentHandler*>(gBytes + 16));
  ExpectSlot<IPlugView*>(face, impl.rec, 17, "createView", kText);
}

TEST(Vst3MethodSlots, IEditController2) {
  class Impl final : public Unknown<IEditController2> {
   public:
    tresult LUMETA_VST3_CALL setKnobMode(int32 mode) noexcept override { return Hit<tresult>(rec, 3, mode); }
    tresult LUMETA_VST3_CALL openHelp(TBool onlyCheck) noexcept override { return Hit<tresult>(rec, 4, onlyCheck); }
    tresult LUMETA_VST3_CALL openAboutBox(TBool onlyCheck) noexcept override { return Hit<tresult>(rec, 5, onlyCheck); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<tresult>(face, impl.rec, 3, "setKnobMode", int32{2});
  // The two methods have the same signature, so they get different flags: 1 here and 0 in the next
  // call.
  ExpectSlot<tresult>(face, impl.rec, 4, "openHelp", TBool{1});
  ExpectSlot<tresult>(face, impl.rec, 5, "openAboutBox", TBool{0});
}

// Covers the interface with the longest argument list in these tests, and with several
// neighbouring int32 arguments. Each of those gets its own number, so an exchanged pair would be
// noticed.
TEST(Vst3MethodSlots, IUnitInfo) {
  class Impl final : public Unknown<IUnitInfo> {
   public:
    int32 LUMETA_VST3_CALL getUnitCount() noexcept override { return Hit<int32>(rec, 3); }
    tresult LUMETA_VST3_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) noexcept override {
      return Hit<tresult>(rec, 4, unitIndex, &info);
    }
    int32 LUMETA_VST3_CALL getProgramListCount() noexcept override { return Hit<int32>(rec, 5); }
    tresult LUMETA_VST3_CALL getProgramListInfo(int32 listIndex, ProgramListInfo& info) noexcept override {
      return Hit<tresult>(rec, 6, listIndex, &info);
    }
    tresult LUMETA_VST3_CALL getProgramName(ProgramListID listId, int32 programIndex,
                                            String128 name) noexcept override {
      return Hit<tresult>(rec, 7, listId, programIndex, name);
    }
    tresult LUMETA_VST3_CALL getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                            String128 attributeValue) noexcept override {
      return Hit<tresult>(rec, 8, listId, programIndex, attributeId, attributeValue);
    }
    tresult LUMETA_VST3_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) noexcept override {
      return Hit<tresult>(rec, 9, listId, programIndex);
    }
    tresult LUMETA_VST3_CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                 String128 name) noexcept override {
      // The 16-bit pitch sits between wider arguments. If it were declared with another width, its
      // own value or the arguments after it could be read wrongly.
      return Hit<tresult>(rec, 10, listId, programIndex, midiPitch, name);
    }
    UnitID LUMETA_VST3_CALL getSelectedUnit() noexcept override { return Hit<UnitID>(rec, 11); }
    tresult LUMETA_VST3_CALL selectUnit(UnitID unitId) noexcept override { return Hit<tresult>(rec, 12, unitId); }
    tresult LUMETA_VST3_CALL getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                          UnitID& unitId) noexcept override {
      // Five arguments and the object pointer make six. On Windows x64 four of them travel in
      // registers and two on the stack, while on x86-64 Linux six integer arguments just fit into
      // registers, so this call covers both ways.
      return Hit<tresult>(rec, 13, type, dir, busIndex, channel, &unitId);
    }
    tresult LUMETA_VST3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex,
                                                IBStream* data) noexcept override {
      return Hit<tresult>(rec, 14, listOrUnitId, programIndex, data);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  UnitInfo unit{};
  ProgramListInfo list{};
  String128 name{};
  UnitID unitId = 0;
  ExpectSlot<int32>(face, impl.rec, 3, "getUnitCount");
  ExpectSlot<tresult>(face, impl.rec, 4, "getUnitInfo", int32{1}, &unit);
  ExpectSlot<int32>(face, impl.rec, 5, "getProgramListCount");
  ExpectSlot<tresult>(face, impl.rec, 6, "getProgramListInfo", int32{2}, &list);
  ExpectSlot<tresult>(face, impl.rec, 7, "getProgramName", ProgramListID{-3}, int32{9}, name);
  // The value buffer is name + 2 rather than name, so it can't be mistaken for the pointer sent to
  // getProgramName.
  ExpectSlot<tresult>(face, impl.rec, 8, "getProgramInfo", ProgramListID{4}, int32{-10}, kText, name + 2);
  ExpectSlot<tresult>(face, impl.rec, 9, "hasProgramPitchNames", ProgramListID{5}, int32{11});
  // The pitch -127 is sign-extended from 16 bits to 0xFFFFFFFFFFFFFF81. An unsigned 16-bit
  // parameter would record 0xFF81 instead.
  ExpectSlot<tresult>(face, impl.rec, 10, "getProgramPitchName", ProgramListID{6}, int32{12}, int16{-127}, name);
  ExpectSlot<UnitID>(face, impl.rec, 11, "getSelectedUnit");
  ExpectSlot<tresult>(face, impl.rec, 12, "selectUnit", UnitID{-1});
  // With 1, 0, 7 and -8 in a row, each of the four integers has a value of its own.
  ExpectSlot<tresult>(face, impl.rec, 13, "getUnitByBus", MediaType{1}, BusDirection{0}, int32{7}, int32{-8}, &unitId);
  ExpectSlot<tresult>(face, impl.rec, 14, "setUnitProgramData", int32{13}, int32{-14},
                      reinterpret_cast<IBStream*>(gBytes + 24));
}

TEST(Vst3MethodSlots, IProgramListData) {
  class Impl final : public Unknown<IProgramListData> {
   public:
    tresult LUMETA_VST3_CALL programDataSupported(ProgramListID listId) noexcept override {
      return Hit<tresult>(rec, 3, listId);
    }
    tresult LUMETA_VST3_CALL getProgramData(ProgramListID listId, int32 programIndex,
                                            IBStream* data) noexcept override {
      return Hit<tresult>(rec, 4, listId, programIndex, data);
    }
    tresult LUMETA_VST3_CALL setProgramData(ProgramListID listId, int32 programIndex,
                                            IBStream* data) noexcept override {
      return Hit<tresult>(rec, 5, listId, programIndex, data);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<tresult>(face, impl.rec, 3, "programDataSupported", ProgramListID{21});
  // Reading and writing program data share one signature, so the compiler cannot tell them apart.
  // This call and the next differ in list, program and stream address, and in the slot that must
  // answer.
  ExpectSlot<tresult>(face, impl.rec, 4, "getProgramData", ProgramListID{22}, int32{-23},
                      reinterpret_cast<IBStream*>(gBytes + 4));
  ExpectSlot<tresult>(face, impl.rec, 5, "setProgramData", ProgramListID{-24}, int32{25},
                      reinterpret_cast<IBStream*>(gBytes + 8));
}

TEST(Vst3MethodSlots, IConnectionPoint) {
  class Impl final : public Unknown<IConnectionPoint> {
   public:
    tresult LUMETA_VST3_CALL connect(IConnectionPoint* other) noexcept override { return Hit<tresult>(rec, 3, other); }
    tresult LUMETA_VST3_CALL disconnect(IConnectionPoint* other) noexcept override {
      return Hit<tresult>(rec, 4, other);
    }
    tresult LUMETA_VST3_CALL notify(IMessage* message) noexcept override { return Hit<tresult>(rec, 5, message); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  // connect and disconnect take the same argument type, and exchanging them would still compile.
  // The recorded slot, 3 or 4, settles which one ran.
  ExpectSlot<tresult>(face, impl.rec, 3, "connect", reinterpret_cast<IConnectionPoint*>(gBytes + 4));
  ExpectSlot<tresult>(face, impl.rec, 4, "disconnect", reinterpret_cast<IConnectionPoint*>(gBytes + 8));
  ExpectSlot<tresult>(face, impl.rec, 5, "notify", reinterpret_cast<IMessage*>(gBytes + 12));
}

TEST(Vst3MethodSlots, IMessage) {
  class Impl final : public Unknown<IMessage> {
   public:
    // The returned text pointer is the made-up address 0x10030. There is no string behind it, so
    // it must be compared as an address and not be read.
    FIDString LUMETA_VST3_CALL getMessageID() noexcept override { return Hit<FIDString>(rec, 3); }
    // With a void result Hit still fills the recorder, and Answer has nothing to return.
    void LUMETA_VST3_CALL setMessageID(FIDString id) noexcept override { Hit<void>(rec, 4, id); }
    IAttributeList* LUMETA_VST3_CALL getAttributes() noexcept override { return Hit<IAttributeList*>(rec, 5); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<FIDString>(face, impl.rec, 3, "getMessageID");
  ExpectSlot<void>(face, impl.rec, 4, "setMessageID", kText);
  ExpectSlot<IAttributeList*>(face, impl.rec, 5, "getAttributes");
}

TEST(Vst3MethodSlots, IAttributeList) {
  class Impl final : public Unknown<IAttributeList> {
   public:
    tresult LUMETA_VST3_CALL setInt(FIDString id, int64 value) noexcept override {
      return Hit<tresult>(rec, 3, id, value);
    }
    tresult LUMETA_VST3_CALL getInt(FIDString id, int64& value) noexcept override {
      // The output is a reference, so a caller in C passes a pointer to its variable. The recorder
      // notes that address and leaves the variable as it was.
      return Hit<tresult>(rec, 4, id, &value);
    }
    tresult LUMETA_VST3_CALL setFloat(FIDString id, double value) noexcept override {
      return Hit<tresult>(rec, 5, id, value);
    }
    tresult LUMETA_VST3_CALL getFloat(FIDString id, double& value) noexcept override {
      return Hit<tresult>(rec, 6, id, &value);
    }
    tresult LUMETA_VST3_CALL setString(FIDString id, const char16* string) noexcept override {
      return Hit<tresult>(rec, 7, id, string);
    }
    tresult LUMETA_VST3_CALL getString(FIDString id, char16* string, uint32 sizeInBytes) noexcept override {
      return Hit<tresult>(rec, 8, id, string, sizeInBytes);
    }
    tresult LUMETA_VST3_CALL setBinary(FIDString id, const void* data, uint32 sizeInBytes) noexcept override {
      return Hit<tresult>(rec, 9, id, data, sizeInBytes);
    }
    tresult LUMETA_VST3_CALL getBinary(FIDString id, const void*& data, uint32& sizeInBytes) noexcept override {
      // The first output is a reference to a pointer, so what travels is the address of the
      // caller's pointer, not the address of any data. Recording data without the address operator
      // would note the null it holds.
      return Hit<tresult>(rec, 10, id, &data, &sizeInBytes);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  int64 integer = 0;
  double real = 0;
  char16 text[8] = {};
  const void* data = nullptr;
  uint32 size = 0;
  // The value needs more than 32 bits and is negative, so both a cut to 32 bits and a lost sign
  // would change the record.
  ExpectSlot<tresult>(face, impl.rec, 3, "setInt", kText, int64{-0x123456789AB});
  ExpectSlot<tresult>(face, impl.rec, 4, "getInt", kText, &integer);
  ExpectSlot<tresult>(face, impl.rec, 5, "setFloat", kText, double{-3.75});
  ExpectSlot<tresult>(face, impl.rec, 6, "getFloat", kText, &real);
  // Adds const to match the parameter. The bits are the same either way, but the call is then made
  // with the argument type that the interface declares.
  ExpectSlot<tresult>(face, impl.rec, 7, "setString", kText, static_cast<const char16*>(text));
  // As an unsigned size this is recorded as 0x00000000FFFFFFF0. A signed parameter would be
  // extended to 0xFFFFFFFFFFFFFFF0 and fail the comparison.
  ExpectSlot<tresult>(face, impl.rec, 8, "getString", kText, text + 1, uint32{0xFFFFFFF0});
  ExpectSlot<tresult>(face, impl.rec, 9, "setBinary", kText, static_cast<const void*>(gBytes), uint32{40});
  ExpectSlot<tresult>(face, impl.rec, 10, "getBinary", kText, &data, &size);
}

// The stream methods mix 32-bit and 64-bit integers with pointers. On 32-bit targets a 64-bit
// argument takes two stack places, so a wrong width also shifts the arguments that follow it.
TEST(Vst3MethodSlots, IBStream) {
  class Impl final : public Unknown<IBStream> {
   public:
    tresult LUMETA_VST3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) noexcept override {
      return Hit<tresult>(rec, 3, buffer, numBytes, numBytesRead);
    }
    tresult LUMETA_VST3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) noexcept override {
      return Hit<tresult>(rec, 4, buffer, numBytes, numBytesWritten);
    }
    tresult LUMETA_VST3_CALL seek(int64 pos, int32 mode, int64* result) noexcept override {
      return Hit<tresult>(rec, 5, pos, mode, result);
    }
    tresult LUMETA_VST3_CALL tell(int64* pos) noexcept override { return Hit<tresult>(rec, 6, pos); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  int32 count = 0;
  int64 position = 0;
  ExpectSlot<tresult>(face, impl.rec, 3, "read", static_cast<void*>(gBytes), int32{48}, &count);
  // Starts one byte further than the read call and uses a negative length, so neither argument
  // repeats one from before. Nothing is written, as the recorder does not touch the buffer.
  ExpectSlot<tresult>(face, impl.rec, 4, "write", static_cast<void*>(gBytes + 1), int32{-49}, &count);
  // The upper half, 0x11223344, differs from the lower half, 0x55667788, so a dropped half or
  // exchanged halves cannot go unnoticed.
  ExpectSlot<tresult>(face, impl.rec, 5, "seek", int64{0x1122334455667788}, int32{2}, &position);
  ExpectSlot<tresult>(face, impl.rec, 6, "tell", &position);
}

TEST(Vst3MethodSlots, ISizeableStream) {
  class Impl final : public Unknown<ISizeableStream> {
   public:
    // The size is returned through a reference, while setStreamSize takes it by value. One call
    // therefore records an address and the other the number itself.
    tresult LUMETA_VST3_CALL getStreamSize(int64& size) noexcept override { return Hit<tresult>(rec, 3, &size); }
    tresult LUMETA_VST3_CALL setStreamSize(int64 size) noexcept override { return Hit<tresult>(rec, 4, size); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  int64 size = 0;
  ExpectSlot<tresult>(face, impl.rec, 3, "getStreamSize", &size);
  // The magnitude is above 32 bits, so a parameter of type int32 would keep just the lower part.
  ExpectSlot<tresult>(face, impl.rec, 4, "setStreamSize", int64{-0x7766554433});
}

TEST(Vst3MethodSlots, IParameterChanges) {
  class Impl final : public Unknown<IParameterChanges> {
   public:
    int32 LUMETA_VST3_CALL getParameterCount() noexcept override { return Hit<int32>(rec, 3); }
    IParamValueQueue* LUMETA_VST3_CALL getParameterData(int32 index) noexcept override {
      return Hit<IParamValueQueue*>(rec, 4, index);
    }
    IParamValueQueue* LUMETA_VST3_CALL addParameterData(const ParamID& id, int32& index) noexcept override {
      // The id is a const reference and so arrives as an address. If the interface took it by
      // value, &id would be the address of a local copy and would not match the one sent.
      return Hit<IParamValueQueue*>(rec, 5, &id, &index);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  const ParamID id = 4;
  int32 index = 0;
  ExpectSlot<int32>(face, impl.rec, 3, "getParameterCount");
  // The answer for slot 4 is 0x10000 + 64 = 0x10040, an address that stands for a queue and is not
  // used as one.
  ExpectSlot<IParamValueQueue*>(face, impl.rec, 4, "getParameterData", int32{-2});
  ExpectSlot<IParamValueQueue*>(face, impl.rec, 5, "addParameterData", &id, &index);
}

TEST(Vst3MethodSlots, IParamValueQueue) {
  class Impl final : public Unknown<IParamValueQueue> {
   public:
    ParamID LUMETA_VST3_CALL getParameterId() noexcept override { return Hit<ParamID>(rec, 3); }
    int32 LUMETA_VST3_CALL getPointCount() noexcept override { return Hit<int32>(rec, 4); }
    tresult LUMETA_VST3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) noexcept override {
      return Hit<tresult>(rec, 5, index, &sampleOffset, &value);
    }
    tresult LUMETA_VST3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) noexcept override {
      return Hit<tresult>(rec, 6, sampleOffset, value, &index);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  int32 offset = 0, index = 0;
  ParamValue value = 0;
  ExpectSlot<ParamID>(face, impl.rec, 3, "getParameterId");
  ExpectSlot<int32>(face, impl.rec, 4, "getPointCount");
  ExpectSlot<tresult>(face, impl.rec, 5, "getPoint", int32{3}, &offset, &value);
  // An integer, a double and a pointer in one call. On x64 the double travels in a floating-point
  // register, so declaring it as an integer would make the method read the wrong place.
  ExpectSlot<tresult>(face, impl.rec, 6, "addPoint", int32{511}, ParamValue{0.0625}, &index);
}

TEST(Vst3MethodSlots, IEventList) {
  class Impl final : public Unknown<IEventList> {
   public:
    int32 LUMETA_VST3_CALL getEventCount() noexcept override { return Hit<int32>(rec, 3); }
    tresult LUMETA_VST3_CALL getEvent(int32 index, Event& e) noexcept override {
      return Hit<tresult>(rec, 4, index, &e);
    }
    tresult LUMETA_VST3_CALL addEvent(Event& e) noexcept override { return Hit<tresult>(rec, 5, &e); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<int32>(face, impl.rec, 3, "getEventCount");
  // The event is an address within gBytes in the shape of an Event pointer. No Event object is
  // needed, because the method binds the reference and notes its address without reading any
  // member.
  ExpectSlot<tresult>(face, impl.rec, 4, "getEvent", int32{8}, reinterpret_cast<Event*>(gBytes + 8));
  ExpectSlot<tresult>(face, impl.rec, 5, "addEvent", reinterpret_cast<Event*>(gBytes + 16));
}

TEST(Vst3MethodSlots, IComponentHandler) {
  class Impl final : public Unknown<IComponentHandler> {
   public:
    tresult LUMETA_VST3_CALL beginEdit(ParamID id) noexcept override { return Hit<tresult>(rec, 3, id); }
    tresult LUMETA_VST3_CALL performEdit(ParamID id, ParamValue valueNormalized) noexcept override {
      return Hit<tresult>(rec, 4, id, valueNormalized);
    }
    tresult LUMETA_VST3_CALL endEdit(ParamID id) noexcept override { return Hit<tresult>(rec, 5, id); }
    tresult LUMETA_VST3_CALL restartComponent(int32 flags) noexcept override { return Hit<tresult>(rec, 6, flags); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<tresult>(face, impl.rec, 3, "beginEdit", ParamID{0x7FFFFFFF});
  // The value 0.3125 is exact in both float and double, so this call checks the position and the
  // kind of the argument and not rounding.
  ExpectSlot<tresult>(face, impl.rec, 4, "performEdit", ParamID{12}, ParamValue{0.3125});
  ExpectSlot<tresult>(face, impl.rec, 5, "endEdit", ParamID{13});
  ExpectSlot<tresult>(face, impl.rec, 6, "restartComponent", int32{0x804});
}

TEST(Vst3MethodSlots, IComponentHandler2) {
  class Impl final : public Unknown<IComponentHandler2> {
   public:
    tresult LUMETA_VST3_CALL setDirty(TBool state) noexcept override { return Hit<tresult>(rec, 3, state); }
    tresult LUMETA_VST3_CALL requestOpenEditor(FIDString name) noexcept override { return Hit<tresult>(rec, 4, name); }
    tresult LUMETA_VST3_CALL startGroupEdit() noexcept override { return Hit<tresult>(rec, 5); }
    tresult LUMETA_VST3_CALL finishGroupEdit() noexcept override { return Hit<tresult>(rec, 6); }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<tresult>(face, impl.rec, 3, "setDirty", TBool{1});
  ExpectSlot<tresult>(face, impl.rec, 4, "requestOpenEditor", kText);
  // This call and the next have neither arguments nor a signature of their own to tell them apart.
  // The slot and the answer, 0x4005 against 0x4006, are the evidence.
  ExpectSlot<tresult>(face, impl.rec, 5, "startGroupEdit");
  ExpectSlot<tresult>(face, impl.rec, 6, "finishGroupEdit");
}

TEST(Vst3MethodSlots, IUnitHandler) {
  class Impl final : public Unknown<IUnitHandler> {
   public:
    tresult LUMETA_VST3_CALL notifyUnitSelection(UnitID unitId) noexcept override {
      return Hit<tresult>(rec, 3, unitId);
    }
    tresult LUMETA_VST3_CALL notifyProgramListChange(ProgramListID listId, int32 programIndex) noexcept override {
      return Hit<tresult>(rec, 4, listId, programIndex);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ExpectSlot<tresult>(face, impl.rec, 3, "notifyUnitSelection", UnitID{31});
  // A negative program index checks the sign of the second argument, while the list id 32 differs
  // from the unit id 31 of the call before.
  ExpectSlot<tresult>(face, impl.rec, 4, "notifyProgramListChange", ProgramListID{32}, int32{-1});
}

TEST(Vst3MethodSlots, IHostApplication) {
  class Impl final : public Unknown<IHostApplication> {
   public:
    tresult LUMETA_VST3_CALL getName(String128 name) noexcept override { return Hit<tresult>(rec, 3, name); }
    // Here the ids are arrays of bytes, while the factory's method of the same name takes two
    // strings. Both arrive as pointers, but the methods belong to different interfaces and sit at
    // slots 4 and 6.
    tresult LUMETA_VST3_CALL createInstance(TUID cid, TUID iid, void** obj) noexcept override {
      return Hit<tresult>(rec, 4, cid, iid, obj);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  String128 name{};
  // Turns the array into the pointer that the method's array parameter really is.
  ExpectSlot<tresult>(face, impl.rec, 3, "getName", static_cast<char16*>(name));
  ExpectSlot<tresult>(face, impl.rec, 4, "createInstance", gBytes + 16, gBytes + 32, &gTarget);
}

TEST(Vst3MethodSlots, IPlugView) {
  class Impl final : public Unknown<IPlugView> {
   public:
    tresult LUMETA_VST3_CALL isPlatformTypeSupported(FIDString type) noexcept override {
      return Hit<tresult>(rec, 3, type);
    }
    tresult LUMETA_VST3_CALL attached(void* parent, FIDString type) noexcept override {
      return Hit<tresult>(rec, 4, parent, type);
    }
    tresult LUMETA_VST3_CALL removed() noexcept override { return Hit<tresult>(rec, 5); }
    tresult LUMETA_VST3_CALL onWheel(float distance) noexcept override { return Hit<tresult>(rec, 6, distance); }
    tresult LUMETA_VST3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) noexcept override {
      return Hit<tresult>(rec, 7, key, keyCode, modifiers);
    }
    tresult LUMETA_VST3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) noexcept override {
      return Hit<tresult>(rec, 8, key, keyCode, modifiers);
    }
    tresult LUMETA_VST3_CALL getSize(ViewRect* size) noexcept override { return Hit<tresult>(rec, 9, size); }
    tresult LUMETA_VST3_CALL onSize(ViewRect* newSize) noexcept override { return Hit<tresult>(rec, 10, newSize); }
    tresult LUMETA_VST3_CALL onFocus(TBool state) noexcept override { return Hit<tresult>(rec, 11, state); }
    tresult LUMETA_VST3_CALL setFrame(IPlugFrame* frame) noexcept override { return Hit<tresult>(rec, 12, frame); }
    tresult LUMETA_VST3_CALL canResize() noexcept override { return Hit<tresult>(rec, 13); }
    tresult LUMETA_VST3_CALL checkSizeConstraint(ViewRect* rect) noexcept override {
      return Hit<tresult>(rec, 14, rect);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  ViewRect a{}, b{}, c{};
  ExpectSlot<tresult>(face, impl.rec, 3, "isPlatformTypeSupported", kText);
  // The parent is an opaque handle, so a plain number serves as one. It is odd and lies outside
  // gBytes, which shows that the value is carried over without being treated as an address.
  ExpectSlot<tresult>(face, impl.rec, 4, "attached", reinterpret_cast<void*>(std::uintptr_t{0x5A00001}), kText);
  ExpectSlot<tresult>(face, impl.rec, 5, "removed");
  // The function type built in ExpectSlot has a real float parameter, so the value is passed as a
  // float and not promoted to double, as it would be for a function without a prototype.
  ExpectSlot<tresult>(face, impl.rec, 6, "onWheel", float{-2.5f});
  // Three 16-bit arguments in a row. The character 0xBEEF is unsigned and is recorded as 0xBEEF,
  // while the key code -300 is sign-extended, so mixing up the two types would show in the upper
  // bits.
  ExpectSlot<tresult>(face, impl.rec, 7, "onKeyDown", char16{0xBEEF}, int16{-300}, int16{0x7001});
  ExpectSlot<tresult>(face, impl.rec, 8, "onKeyUp", char16{u'k'}, int16{301}, int16{-2});
  // getSize, onSize and checkSizeConstraint each take one rectangle pointer. Separate rectangles
  // keep the three calls from sending the same address.
  ExpectSlot<tresult>(face, impl.rec, 9, "getSize", &a);
  ExpectSlot<tresult>(face, impl.rec, 10, "onSize", &b);
  ExpectSlot<tresult>(face, impl.rec, 11, "onFocus", TBool{1});
  ExpectSlot<tresult>(face, impl.rec, 12, "setFrame", reinterpret_cast<IPlugFrame*>(gBytes + 8));
  ExpectSlot<tresult>(face, impl.rec, 13, "canResize");
  ExpectSlot<tresult>(face, impl.rec, 14, "checkSizeConstraint", &c);
}

TEST(Vst3MethodSlots, IPlugFrame) {
  class Impl final : public Unknown<IPlugFrame> {
   public:
    tresult LUMETA_VST3_CALL resizeView(IPlugView* view, ViewRect* newSize) noexcept override {
      return Hit<tresult>(rec, 3, view, newSize);
    }
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
  ViewRect rect{};
  // The view is a made-up address and the rectangle a real local, but both are recorded as plain
  // pointers in the order view, then size.
  ExpectSlot<tresult>(impl.Face(), impl.rec, 3, "resizeView", reinterpret_cast<IPlugView*>(gBytes + 4), &rect);
}

TEST(Vst3MethodSlots, IPlugViewContentScaleSupport) {
  class Impl final : public Unknown<IPlugViewContentScaleSupport> {
   public:
    tresult LUMETA_VST3_CALL setContentScaleFactor(float factor) noexcept override {
      return Hit<tresult>(rec, 3, factor);
    }
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
  // The factor is exact in a float, so widening it to double on both sides gives identical bits.
  ExpectSlot<tresult>(impl.Face(), impl.rec, 3, "setContentScaleFactor", float{1.75f});
}

TEST(Vst3MethodSlots, IRunLoop) {
  class Impl final : public Unknown<IRunLoop> {
   public:
    tresult LUMETA_VST3_CALL registerEventHandler(IEventHandler* handler, int fd) noexcept override {
      return Hit<tresult>(rec, 3, handler, fd);
    }
    tresult LUMETA_VST3_CALL unregisterEventHandler(IEventHandler* handler) noexcept override {
      return Hit<tresult>(rec, 4, handler);
    }
    tresult LUMETA_VST3_CALL registerTimer(ITimerHandler* handler, uint64 milliseconds) noexcept override {
      return Hit<tresult>(rec, 5, handler, milliseconds);
    }
    tresult LUMETA_VST3_CALL unregisterTimer(ITimerHandler* handler) noexcept override {
      return Hit<tresult>(rec, 6, handler);
    }
  } impl;
  void* face = impl.Face();
  ExpectUnknownSlots(face, impl.rec);
  // The literal 17 is a plain int, which is the declared type of the descriptor, so it needs no
  // braces to fix its type.
  ExpectSlot<tresult>(face, impl.rec, 3, "registerEventHandler", reinterpret_cast<IEventHandler*>(gBytes + 4), 17);
  ExpectSlot<tresult>(face, impl.rec, 4, "unregisterEventHandler", reinterpret_cast<IEventHandler*>(gBytes + 8));
  // The interval is just above 32 bits. If the parameter were 32 bits wide, 0x21 would be left of
  // it.
  ExpectSlot<tresult>(face, impl.rec, 5, "registerTimer", reinterpret_cast<ITimerHandler*>(gBytes + 12),
                      uint64{0x100000021});
  ExpectSlot<tresult>(face, impl.rec, 6, "unregisterTimer", reinterpret_cast<ITimerHandler*>(gBytes + 16));
}

TEST(Vst3MethodSlots, IEventHandler) {
  class Impl final : public Unknown<IEventHandler> {
   public:
    void LUMETA_VST3_CALL onFDIsSet(int fd) noexcept override { Hit<void>(rec, 3, fd); }
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
  // A negative descriptor would be no use to a real handler. Here it checks that the sign arrives,
  // in a method that has no result to compare.
  ExpectSlot<void>(impl.Face(), impl.rec, 3, "onFDIsSet", -42);
}

TEST(Vst3MethodSlots, ITimerHandler) {
  class Impl final : public Unknown<ITimerHandler> {
   public:
    void LUMETA_VST3_CALL onTimer() noexcept override { Hit<void>(rec, 3); }
  } impl;
  ExpectUnknownSlots(impl.Face(), impl.rec);
  // With no arguments and no result, the recorder is the sole witness: the slot must have changed
  // from -1 to 3 and the count from -1 to 0.
  ExpectSlot<void>(impl.Face(), impl.rec, 3, "onTimer");
}

}  // namespace vst3
}  // namespace lumeta
