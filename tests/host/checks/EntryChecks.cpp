// The two exported entry points and the instances they create.

#include "tests/host/Host.h"

#include <cstring>

namespace lumeta {

namespace {

// The record with its instance-specific pointers removed, for comparing
// two instances field by field.
AEffect Comparable(const AEffect& effect) {
  AEffect copy;
  std::memcpy(&copy, &effect, sizeof copy);
  copy.object = nullptr;
  copy.user = nullptr;
  return copy;
}

}  // namespace

TESTHOST_CHECK(BothEntryPointsAreExported, "entry.exports") {
  if (!host.Library().Entry("VSTPluginMain")) host.Fail("VSTPluginMain is not exported");
  if (!host.Library().Entry("main")) host.Fail("main is not exported");
}

TESTHOST_CHECK(TwoCallsGiveTwoIndependentInstances, "entry.two_instances") {
  AEffect* a = host.Create();
  AEffect* b = host.Create();
  if (!a || !b) return;
  if (a == b) {
    host.Fail("both calls returned the same record");
    return;
  }
  if (a->object == b->object) host.Fail("both records point at the same object");
  AEffect ca = Comparable(*a);
  AEffect cb = Comparable(*b);
  if (std::memcmp(&ca, &cb, sizeof ca) != 0) host.Fail("the two records differ in more than object and user");
  if (!a->getParameter || !a->setParameter || !b->getParameter || !b->setParameter) {
    host.Fail("parameter callbacks missing");
    return;
  }
  if (a->numParams < 1) {
    host.Fail("no parameter to compare the instances by");
    return;
  }

  // Moving b's first parameter to the far end from a's must leave a alone,
  // also after b is gone.
  float before = a->getParameter(a, 0);
  float other = before < 0.5f ? 1.0f : 0.0f;
  b->setParameter(b, 0, other);
  if (a->getParameter(a, 0) != before) host.Fail("setting a parameter of one instance changed the other");
  if (b->getParameter(b, 0) == before) host.Fail("setParameter did not change the instance it was sent to");
  host.Close(b);
  if (a->getParameter(a, 0) != before) host.Fail("closing one instance changed the other");
}

TESTHOST_CHECK(MainBehavesAsVstPluginMain, "entry.main_equivalent") {
  AEffect* viaEntry = host.Create("VSTPluginMain");
  AEffect* viaMain = host.Create("main");
  if (!viaEntry || !viaMain) return;
  if (viaEntry == viaMain || viaEntry->object == viaMain->object) {
    host.Fail("main returned the instance VSTPluginMain made");
    return;
  }
  AEffect a = Comparable(*viaEntry);
  AEffect b = Comparable(*viaMain);
  if (std::memcmp(&a, &b, sizeof a) != 0) host.Fail("main's record differs from VSTPluginMain's");
}

// The entry asks the host nothing; the first request comes at effOpen.
TESTHOST_CHECK(EntryAsksTheHostNothing, "entry.no_host_requests") {
  AEffect* effect = host.Create();
  if (!effect) return;
  const InstanceLog& early = UnattachedRequests();
  if (!early.requests.empty()) {
    host.Fail("the entry sent %d request(s) to the host, first opcode %d", static_cast<int>(early.requests.size()),
              static_cast<int>(early.requests.front().opcode));
  }
}

// Closing in creation order, the reverse of what the context does, with
// the creation of a third instance in between.
TESTHOST_CHECK(InstancesCloseInAnyOrder, "entry.close_any_order") {
  AEffect* a = host.Create();
  AEffect* b = host.Create();
  if (!a || !b) return;
  host.Close(a);
  AEffect* c = host.Create("main");
  if (!c) return;
  if (b->magic != kEffectMagic || c->magic != kEffectMagic) host.Fail("a live record lost its magic");
  host.Close(b);
  host.Close(c);
}

}  // namespace lumeta
