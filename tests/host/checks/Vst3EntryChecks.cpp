// The module's exports, its factory and the one class it makes, as a
// host's scanner walks them.

#include <cstring>
#include <string>

#include "LumetaVersion.h"
#include "tests/host/vst3/Utf16Text.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"
#include "tests/support/InterfaceQuery.h"
#include "vst3/Vst3Module.h"

namespace lumeta {

using namespace vst3;

namespace {

// The identity of an object: what it answers for FUnknown (a COM rule that
// hosts rely on to tell whether two interfaces are one object).
FUnknown* Identity(FUnknown* face) {
  // The query adds a reference and the release drops it at once, so the caller gets a bare pointer
  // to compare and owes no release. It stays meaningful only while the caller holds the object by
  // another reference.
  FUnknown* unknown = Query<FUnknown>(face, kFUnknownIid);
  if (unknown) unknown->release();
  return unknown;
}

// Pairs an interface id with a printable name, so that a failure can say which interface went
// wrong. The id is held by pointer and must outlive the table.
struct NamedIid {
  const Uid* iid;
  const char* name;
};

// Two checks walk this table: one asks the factory for an object by each id, the other queries
// from each interface to each. An entry added here is therefore demanded of both createInstance
// and queryInterface.
const NamedIid kClassInterfaces[] = {
    {&kFUnknownIid, "FUnknown"},
    {&kIPluginBaseIid, "IPluginBase"},
    {&kIComponentIid, "IComponent"},
    {&kIAudioProcessorIid, "IAudioProcessor"},
    {&kIEditControllerIid, "IEditController"},
    {&kIEditController2Iid, "IEditController2"},
    {&kIUnitInfoIid, "IUnitInfo"},
    {&kIProcessContextRequirementsIid, "IProcessContextRequirements"},
};

}  // namespace

VST3_CHECK(Vst3EntryExports, "vst3.entry.exports") {
  const Vst3Bundle& bundle = host.Bundle();
#ifdef _WIN32
  const char* kExports[] = {kGetPluginFactoryName, kInitDllName, kExitDllName};
#else
  const char* kExports[] = {kGetPluginFactoryName, kModuleEntryName, kModuleExitName};
#endif
  // A missing name does not end the loop, so one run reports all the exports that are absent.
  for (const char* name : kExports) {
    if (!bundle.Export(name)) host.Fail("%s is not exported under its plain name", name);
  }
  // A VST3 module is no VST2 plug-in as well: a host that finds both entry
  // points would list it twice.
  if (bundle.Export("VSTPluginMain")) host.Fail("the VST3 module also exports VSTPluginMain");
}

// Hosts call GetPluginFactory more than once and load a module twice
// (a scanner and the host in one process); each entry needs its exit, and
// the module must go on working until the last.
VST3_CHECK(Vst3EntryNestedLoads, "vst3.entry.nestedLoads") {
  // The export is called directly, because the bundle's Factory() would not show what a further
  // call from a host gets. A missing export ends this check without a failure of its own;
  // vst3.entry.exports reports it.
  auto getFactory = reinterpret_cast<GetPluginFactoryProc>(host.Bundle().Export(kGetPluginFactoryName));
  if (!getFactory) return;
  IPluginFactory* again = getFactory();
  if (!again) {
    host.Fail("a second GetPluginFactory gave no factory");
    return;
  }
  if (again->countClasses() != 1) host.Fail("the second factory counts %d classes", again->countClasses());
  again->release();
  {
    // This opens the very file the run has loaded, not a copy as the cycle checks do, since entry
    // on an already loaded module is what is wanted here. The block ends the second load before
    // the first is tried again.
    Vst3Bundle second;
    if (!second.OpenBinary(host.Bundle().BinaryPath())) {
      host.Fail("loading the module a second time failed: %s", second.Error().c_str());
      return;
    }
    auto inner = host.Create(second.Factory());
    if (!inner) return;
    // The instance goes before Close, so that nothing made through the second load is still alive
    // when its exit function runs.
    inner.reset();
    if (!second.Close()) host.Fail("the exit function of the second load answered false");
  }
  // The first load still stands.
  auto instance = host.Create();
  if (!instance) return;
  if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, 512)) return;
  // The frame count matches the maximum block size given to Start. Only the answer of process is
  // checked, not the samples, so a constant input is enough.
  std::vector<float> l(512, 0.1f), r(512, -0.1f), ol(512), orr(512);
  float* in[] = {l.data(), r.data()};
  float* out[] = {ol.data(), orr.data()};
  if (instance->Process32(in, out, 512, nullptr) != kResultOk) host.Fail("process after the nested load's exit failed");
}

VST3_CHECK(Vst3FactoryInfo, "vst3.factory.info") {
  IPluginFactory* factory = host.Bundle().Factory();
  PFactoryInfo info;
  // The fill makes a field the factory forgets to write show up: an untouched url would begin with
  // 'Z' (0x5A) and fail the test for an empty string, where zeroed memory would pass it.
  std::memset(&info, 0x5A, sizeof info);
  if (factory->getFactoryInfo(&info) != kResultOk) {
    host.Fail("getFactoryInfo was refused");
    return;
  }
  // strnlen keeps the read inside the field even if no terminator was written, and the precision
  // in the message does the same for printing.
  if (std::string(info.vendor, strnlen(info.vendor, sizeof info.vendor)) != "Merovance") {
    host.Fail("factory vendor '%.64s'", info.vendor);
  }
  if (info.url[0] != '\0' || info.email[0] != '\0')
    host.Fail("factory url '%.256s', email '%.128s'", info.url, info.email);
  // Compared for equality, not masked: an additional flag fails as well as a missing one.
  if (info.flags != FactoryFlags::kUnicode) host.Fail("factory flags 0x%X", static_cast<unsigned>(info.flags));
  if (factory->getFactoryInfo(nullptr) == kResultOk) host.Fail("getFactoryInfo(null) answered kResultOk");
  if (factory->countClasses() != 1) host.Fail("%d classes", factory->countClasses());
}

// The same class is read through three records, PClassInfo, PClassInfo2 and PClassInfoW. A host
// may use whichever it knows, so the fields they share are held to the same expected values; a
// change to the class's name or category has to reach all three.
VST3_CHECK(Vst3FactoryClassInfo, "vst3.factory.classInfo") {
  IPluginFactory* factory = host.Bundle().Factory();
  PClassInfo info;
  std::memset(&info, 0x5A, sizeof info);
  if (factory->getClassInfo(0, &info) != kResultOk) {
    host.Fail("getClassInfo(0) was refused");
    return;
  }
  // A class id is raw bytes that may include zeros, so it is compared by size and not as a string.
  if (std::memcmp(info.cid, kLumetaClassId.bytes, sizeof info.cid) != 0) host.Fail("the class id differs");
  if (info.cardinality != kManyInstances) host.Fail("cardinality %d", static_cast<int>(info.cardinality));
  if (std::strcmp(info.category, kAudioModuleClass) != 0) host.Fail("category '%.32s'", info.category);
  if (std::strcmp(info.name, "Lumeta") != 0) host.Fail("class name '%.64s'", info.name);
  // With one class only index 0 is valid: these are just below it, just past it and far past it.
  // The calls reuse info, so they must come after its fields have been checked.
  for (int32 index : {-1, 1, 1000}) {
    if (factory->getClassInfo(index, &info) == kResultOk) host.Fail("getClassInfo(%d) answered kResultOk", index);
  }
  if (factory->getClassInfo(0, nullptr) == kResultOk) host.Fail("getClassInfo(0, null) answered kResultOk");

  // Each successful query adds a reference, which is given back at the end of the check.
  IPluginFactory2* factory2 = Query<IPluginFactory2>(factory, kIPluginFactory2Iid);
  IPluginFactory3* factory3 = Query<IPluginFactory3>(factory, kIPluginFactory3Iid);
  if (!factory2 || !factory3) {
    host.Fail("the factory does not answer IPluginFactory2 and IPluginFactory3");
  } else {
    PClassInfo2 info2;
    std::memset(&info2, 0x5A, sizeof info2);
    if (factory2->getClassInfo2(0, &info2) != kResultOk) {
      host.Fail("getClassInfo2(0) was refused");
    } else {
      if (std::memcmp(info2.cid, kLumetaClassId.bytes, sizeof info2.cid) != 0) host.Fail("getClassInfo2: class id");
      if (std::strcmp(info2.category, kAudioModuleClass) != 0 || std::strcmp(info2.name, "Lumeta") != 0 ||
          info2.cardinality != kManyInstances) {
        host.Fail("getClassInfo2: '%.32s' '%.64s'", info2.category, info2.name);
      }
      if (std::strcmp(info2.subCategories, "Fx|Modulation") != 0)
        host.Fail("subCategories '%.128s'", info2.subCategories);
      if (std::strcmp(info2.vendor, "Merovance") != 0) host.Fail("class vendor '%.64s'", info2.vendor);
      // The expected text comes from the version header, so a new version number needs no change
      // here.
      if (std::strcmp(info2.version, LUMETA_VERSION_TEXT) != 0) {
        host.Fail("class version '%.64s', not '%s'", info2.version, LUMETA_VERSION_TEXT);
      }
      if (std::strcmp(info2.sdkVersion, kSdkVersionText) != 0) host.Fail("sdkVersion '%.64s'", info2.sdkVersion);
      if (info2.classFlags != 0) host.Fail("classFlags 0x%X", static_cast<unsigned>(info2.classFlags));
    }
    if (factory2->getClassInfo2(1, &info2) == kResultOk) host.Fail("getClassInfo2(1) answered kResultOk");

    PClassInfoW wide;
    std::memset(&wide, 0x5A, sizeof wide);
    if (factory3->getClassInfoUnicode(0, &wide) != kResultOk) {
      host.Fail("getClassInfoUnicode(0) was refused");
    } else {
      if (std::memcmp(wide.cid, kLumetaClassId.bytes, sizeof wide.cid) != 0) host.Fail("getClassInfoUnicode: class id");
      // In this record the name, vendor and version texts are 16-bit and are narrowed, within
      // their field sizes, before comparing.
      if (Narrow(wide.name, kClassNameSize) != "Lumeta" || Narrow(wide.vendor, kClassVendorSize) != "Merovance" ||
          Narrow(wide.version, kClassVersionSize) != LUMETA_VERSION_TEXT ||
          Narrow(wide.sdkVersion, kClassSdkVersionSize) != kSdkVersionText) {
        host.Fail("getClassInfoUnicode: '%s' by '%s', %s, %s", Narrow(wide.name, kClassNameSize).c_str(),
                  Narrow(wide.vendor, kClassVendorSize).c_str(), Narrow(wide.version, kClassVersionSize).c_str(),
                  Narrow(wide.sdkVersion, kClassSdkVersionSize).c_str());
      }
      // The category and subcategories stay 8-bit even in the wide record, so they are compared
      // directly.
      if (std::strcmp(wide.category, kAudioModuleClass) != 0 || std::strcmp(wide.subCategories, "Fx|Modulation") != 0) {
        host.Fail("getClassInfoUnicode: category '%.32s', subCategories '%.128s'", wide.category, wide.subCategories);
      }
    }
    // A host that knows IPluginFactory3 hands over its context; the factory
    // must take it and, if it keeps it, give it back at the end.
    factory3->setHostContext(&host.Application());
  }
  // The two are tested separately because one query may have succeeded where the other failed, and
  // that one still has to be released.
  if (factory2) factory2->release();
  if (factory3) factory3->release();
}

// createInstance with the class id and any interface the one object
// speaks; anything else gives nothing.
VST3_CHECK(Vst3FactoryCreatesEveryInterface, "vst3.factory.createInstance") {
  IPluginFactory* factory = host.Bundle().Factory();
  for (const NamedIid& face : kClassInterfaces) {
    void* obj = reinterpret_cast<void*>(1);
    tresult answer = factory->createInstance(kLumetaClassId.bytes, face.iid->bytes, &obj);
    if (answer != kResultOk || !obj) {
      host.Fail("createInstance(%s) answered %d", face.name, static_cast<int>(answer));
      continue;
    }
    // Whichever interface was asked for, its first methods are FUnknown's, as COM lays them out,
    // so the result can be queried and released as FUnknown.
    FUnknown* object = static_cast<FUnknown*>(obj);
    IComponent* component = Query<IComponent>(object, kIComponentIid);
    if (!component) {
      host.Fail("the object made for %s does not answer IComponent", face.name);
    } else {
      if (component->initialize(&host.Application()) != kResultOk) host.Fail("initialize after %s failed", face.name);
      component->terminate();
      component->release();
    }
    // The count runs 1 after createInstance, 2 after the query for IComponent, 1 after component's
    // release and 0 here. Any other answer means a reference was kept between initialize and
    // terminate or miscounted by a query.
    uint32 left = object->release();
    if (left != 0) host.Fail("the object made for %s still counts %u references at its last release", face.name, left);
  }
  const Uid kStranger = MakeUid(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
  struct Case {
    const Uid* cid;
    const Uid* iid;
    const char* what;
  };
  // The last two rows use genuine interface ids that belong to other objects, the factory and the
  // view. Being a known id is not enough; the class itself must speak it.
  const Case kRefused[] = {
      {&kStranger, &kIComponentIid, "an unknown class id"},
      {&kLumetaClassId, &kStranger, "an unknown interface"},
      {&kLumetaClassId, &kIPluginFactoryIid, "the factory's interface"},
      {&kLumetaClassId, &kIPlugViewIid, "a view's interface"},
  };
  for (const Case& c : kRefused) {
    // Starts as a non-null marker, so a refusal that leaves the result pointer untouched is
    // caught: it must be set to null.
    void* obj = reinterpret_cast<void*>(1);
    tresult answer = factory->createInstance(c.cid->bytes, c.iid->bytes, &obj);
    if (answer == kResultOk || obj != nullptr)
      host.Fail("createInstance with %s answered %d", c.what, static_cast<int>(answer));
    // If an object was handed out against the rule, it is released, so that the failure does not
    // also leave an instance behind.
    if (answer == kResultOk && obj) static_cast<FUnknown*>(obj)->release();
  }
  void* obj = nullptr;
  if (factory->createInstance(nullptr, kIComponentIid.bytes, &obj) == kResultOk) host.Fail("a null class id was taken");
  if (factory->createInstance(kLumetaClassId.bytes, nullptr, &obj) == kResultOk)
    host.Fail("a null interface was taken");
  if (factory->createInstance(kLumetaClassId.bytes, kIComponentIid.bytes, nullptr) == kResultOk) {
    host.Fail("a null result pointer was taken");
  }
}

// One object: every interface answers every other, and all share one
// identity; the controller is this object, so there is no controller class.
VST3_CHECK(Vst3FactorySingleComponent, "vst3.factory.singleComponent") {
  auto instance = host.Create();
  if (!instance) return;
  // No reference comes with this pointer; instance keeps the object alive for all the comparisons
  // below.
  FUnknown* identity = Identity(instance->Component());
  if (!identity) {
    host.Fail("the component does not answer FUnknown");
    return;
  }
  for (const NamedIid& from : kClassInterfaces) {
    FUnknown* face = Query<FUnknown>(instance->Component(), *from.iid);
    if (!face) {
      host.Fail("the component does not answer %s", from.name);
      continue;
    }
    // The interfaces of one object may have different addresses, so the faces themselves cannot be
    // compared. Only the answers for FUnknown must be equal.
    if (Identity(face) != identity) host.Fail("%s answers another object for FUnknown", from.name);
    // Eight interfaces against eight make 64 queries, each interface asked for itself included. A
    // query that works in one direction only is found this way.
    for (const NamedIid& to : kClassInterfaces) {
      FUnknown* other = Query<FUnknown>(face, *to.iid);
      if (!other) host.Fail("%s does not answer %s", from.name, to.name);
      if (other) other->release();
    }
    void* none = reinterpret_cast<void*>(1);
    // A refusal has two parts: the answer kNoInterface and a pointer set to null, which the
    // non-null start value makes visible.
    if (face->queryInterface(kIPlugViewIid.bytes, &none) != kNoInterface || none != nullptr) {
      host.Fail("%s answers a query for IPlugView", from.name);
    }
    face->release();
  }
  TUID controllerClass;
  if (instance->Component()->getControllerClassId(controllerClass) != kResultFalse) {
    host.Fail("getControllerClassId did not answer kResultFalse");
  }
  auto* requirements = Query<IProcessContextRequirements>(instance->Component(), kIProcessContextRequirementsIid);
  // The call only has to return; its flags are not compared. If the interface is missing, the loop
  // above has already reported it.
  if (requirements) {
    requirements->getProcessContextRequirements();
    requirements->release();
  }
}

// terminate gives back the host's objects, and the last release is the
// last reference.
VST3_CHECK(Vst3FactoryReferences, "vst3.factory.references") {
  auto instance = host.Create();
  if (!instance) return;
  if (!instance->Start(SymbolicSampleSizes::kSample32, 48000.0, 256)) return;
  ComponentHandler& handler = instance->Handler();
  // The instance is stopped before it is terminated, undoing Start first. The counts are read
  // between Terminate and Destroy, so references given back only when the object is destroyed
  // count as failures.
  instance->Stop();
  instance->Terminate();
  if (host.Application().ExtraReferences() != 0) {
    host.Fail("after terminate the plug-in still holds %u references to the host's context",
              host.Application().ExtraReferences());
  }
  if (handler.ExtraReferences() != 0) {
    host.Fail("after terminate the plug-in still holds %u references to the component handler",
              handler.ExtraReferences());
  }
  uint32 left = instance->Destroy();
  if (left != 0) host.Fail("the component's last release left %u references", left);
}

}  // namespace lumeta
