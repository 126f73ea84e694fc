/*
 * Answers the host's questions about the plug-in and builds instances of it, all from one product
 * description held by reference, which must therefore outlive the factory. The three class info
 * calls share FillClassBasics and then add the text fields their own record has. createInstance
 * checks the class id, has the product's function make the effect, and lets the effect's own
 * queryInterface choose the pointer handed out.
 */
#include "vst3/Vst3Factory.h"

#include <cstring>

#include "vst3/IEffectVST3.h"
#include "vst3/Vst3Constants.h"
#include "vst3/Vst3Query.h"
#include "vst3/Vst3Text.h"

namespace lumeta {

using namespace vst3;

tresult Vst3Factory::queryInterface(const TUID iid, void** obj) noexcept {
  // The interfaces form a single inheritance chain, so the same this serves all four identifiers.
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, this},
      {&kIPluginFactoryIid, this},
      {&kIPluginFactory2Iid, this},
      {&kIPluginFactory3Iid, this},
  };
  return AnswerQuery(iid, obj, offers);
}

uint32 Vst3Factory::addRef() noexcept { return __atomic_add_fetch(&references_, 1u, __ATOMIC_RELAXED); }

uint32 Vst3Factory::release() noexcept {
  // The count never goes below zero: a host releasing once too often
  // leaves the factory as it is.
  uint32 now = __atomic_load_n(&references_, __ATOMIC_RELAXED);
  // A failed exchange reloads now with the current count, so the test against zero is repeated on
  // a fresh value before each attempt.
  while (now > 0 &&
         !__atomic_compare_exchange_n(&references_, &now, now - 1, true, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED)) {
  }
  // After a successful exchange now still holds the old count: 2 answers 1, while a count already
  // at 0 answers 0.
  return now > 0 ? now - 1 : 0;
}

tresult Vst3Factory::getFactoryInfo(PFactoryInfo* info) noexcept {
  if (!info) return kInvalidArgument;
  std::memset(info, 0, sizeof(PFactoryInfo));
  CopyToField(info->vendor, sizeof info->vendor, product_.vendor);
  CopyToField(info->url, sizeof info->url, product_.url);
  CopyToField(info->email, sizeof info->email, product_.email);
  info->flags = FactoryFlags::kUnicode;
  return kResultOk;
}

int32 Vst3Factory::countClasses() noexcept { return 1; }

namespace {
// The part all three class records share: the id, the count and the
// category; the rest of the record is zeroed.
template <typename Record>
void FillClassBasics(Record& info, const Vst3ProductInfo& product) noexcept {
  std::memset(&info, 0, sizeof(Record));
  // The id is 16 raw bytes that may include zeros, so it is copied by size and not as text.
  std::memcpy(info.cid, product.classId.bytes, sizeof(TUID));
  info.cardinality = kManyInstances;
  CopyToField(info.category, sizeof info.category, kAudioModuleClass);
}
}  // namespace

tresult Vst3Factory::getClassInfo(int32 index, PClassInfo* info) noexcept {
  if (!info || index != 0) return kInvalidArgument;
  FillClassBasics(*info, product_);
  CopyToField(info->name, sizeof info->name, product_.className);
  return kResultOk;
}

tresult Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) noexcept {
  if (!info || index != 0) return kInvalidArgument;
  FillClassBasics(*info, product_);
  CopyToField(info->name, sizeof info->name, product_.className);
  CopyToField(info->subCategories, sizeof info->subCategories, product_.subCategories);
  CopyToField(info->vendor, sizeof info->vendor, product_.vendor);
  CopyToField(info->version, sizeof info->version, product_.version);
  CopyToField(info->sdkVersion, sizeof info->sdkVersion, kSdkVersionText);
  return kResultOk;
}

tresult Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept {
  if (!info || index != 0) return kInvalidArgument;
  FillClassBasics(*info, product_);
  // The wide fields are sized in char16 elements; sizeof would give 128 here, twice the room there
  // is.
  CopyToString16(info->name, 64, product_.className);
  CopyToField(info->subCategories, sizeof info->subCategories, product_.subCategories);
  CopyToString16(info->vendor, 64, product_.vendor);
  CopyToString16(info->version, 64, product_.version);
  CopyToString16(info->sdkVersion, 64, kSdkVersionText);
  return kResultOk;
}

tresult Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj) noexcept {
  // obj is checked first because the next step writes through it; after that, each refusal below
  // leaves the caller with null.
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!cid || !iid) return kInvalidArgument;
  if (std::memcmp(cid, product_.classId.bytes, sizeof(TUID)) != 0) return kResultFalse;
  if (!product_.createEffect) return kInternalError;
  IEffectVST3* effect = product_.createEffect(product_);
  if (!effect) return kOutOfMemory;
  // The creator's reference goes once the asked interface holds its own.
  const tresult result = effect->queryInterface(iid, obj);
  // On success the count goes from 2 back to 1 and the host owns the effect. If the query failed,
  // this drops the only reference, so the unused effect does not leak.
  effect->release();
  return result;
}

// The context is accepted but not kept, so no host reference has to be given back later.
tresult Vst3Factory::setHostContext(FUnknown*) noexcept { return kResultOk; }

}  // namespace lumeta
