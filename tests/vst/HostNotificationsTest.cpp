/*
 * Checks what passes between plug-in and host outside the audio calls: how a host is recognised
 * from its product text and version, which requests the plug-in sends, and what its record
 * announces. The recorder stands in for the host, logging requests and supplying answers that a
 * test can change beforehand. Plain functions are tested with tables, the rest through a live
 * plug-in.
 */
#include "framework/HostKind.h"
#include "tests/vst/HostRecorder.h"
#include "tests/vst/PassThroughPlugin.h"
#include "vst/VstEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

namespace lumeta {

namespace {

TEST(HostIdentification, ProductTextsGiveKinds) {
  struct Case {
    const char* text;
    HostKind kind;
  };
  // Matching ignores case and finds a name anywhere in the text, even inside a word: "olive"
  // counts as 9, just like "Host LIVE 11". Spaces do matter, as "pro tools" gives 0 but "protools"
  // gives 2.
  const Case kCases[] = {
      {"CUBASE host", 3},         {"reaper", 1},       {"Host LIVE 11", 9},   {"nuendo with cubase inside", 3},
      {"pro tools", 0},           {"protools", 2},     {"olive", 9},          {"", 0},
      {"VST3PLUGINTESTHOST", 27}, {"my audition", 17}, {"SawStudio", 20},     {"garageband", 22},
      {"ardour", 28},             {"standalone", 24},  {"something else", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IdentifyHost(c.text), c.kind);
  }
  EXPECT_EQ(IdentifyHost(nullptr), HostUnknown);
}

TEST(HostIdentification, OnlyTheFirst255CharactersCount) {
  std::string text(255, 'x');
  EXPECT_EQ(IdentifyHost((text + "reaper").c_str()), HostUnknown);
  // Dropping 6 of the 255 fillers puts "reaper" at positions 249 to 254, the last that are looked
  // at; in the line above it starts at 255 and goes unseen.
  EXPECT_EQ(IdentifyHost((text.substr(6) + "reaper").c_str()), 1);
}

TEST(HostIdentification, DecimalVersionIsPacked) {
  struct Case {
    std::int32_t decimal;
    std::int32_t packed;
  };
  // Two decimal digits per part become one byte per part: 70103 is 7.1.3 and packs to 459011. A
  // major of 32768 would overflow 32 bits, so it is capped at INT32_MAX, and negative input gives
  // 0.
  const Case kCases[] = {
      {7 * 10000 + 1 * 100 + 3, 7 * 65536 + 1 * 256 + 3},
      {0, 0},
      // The largest major that fits the packed form, and the first beyond it.
      {327679999, 32767 * 65536 + 99 * 256 + 99},
      {327680000, INT32_MAX},
      {INT32_MAX, INT32_MAX},
      {-1, 0},
      {INT32_MIN, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.decimal);
    EXPECT_EQ(PackDecimalVersion(c.decimal), c.packed);
  }
}

class Notifications : public testing::Test {
 protected:
  // Called by each test instead of SetUp, since the channel configurations differ; host texts and
  // answers can still be changed afterwards.
  void Make(const char* channels) {
    plugin = new PassThroughPlugin(&HostRecorder::Callback, channels);
    effect = plugin->EffectRecord();
    effect->user = &host;
  }
  void TearDown() override {
    if (effect) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
  HostRecorder host;
  PassThroughPlugin* plugin = nullptr;
  AEffect* effect = nullptr;
};

// The gesture uses parameter 1 and the value parameter 0, so a mixed-up index would show. Requests
// must arrive in the order they were made.
TEST_F(Notifications, EditorGesturesAndValuesReachTheHost) {
  Make("1-1 2-2");
  plugin->BeginParamEdit(1);
  plugin->SetParamFromEditor(0, 0.333);
  plugin->EndParamEdit(1);
  ASSERT_EQ(host.requests.size(), 3u);
  EXPECT_EQ(host.requests[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(host.requests[0].index, 1);
  EXPECT_EQ(host.requests[1].opcode, audioMasterAutomate);
  EXPECT_EQ(host.requests[1].index, 0);
  EXPECT_EQ(host.requests[1].opt, 0.333f);
  EXPECT_EQ(host.requests[2].opcode, audioMasterEndEdit);
}

TEST_F(Notifications, MidiSendReportsTheHostsAnswer) {
  Make("1-1 2-2");
  MidiMessage message;
  message.status = 0x80;
  EXPECT_TRUE(plugin->SendMidiToHost(message));
  host.processEventsAnswer = 0;
  EXPECT_FALSE(plugin->SendMidiToHost(message));
}

TEST_F(Notifications, SomeHostsGetOnlyTheFirstTwoInputs) {
  struct Case {
    const char* host;
    bool third;
  };
  const Case kCases[] = {{"AUDITION", false}, {"forte", false}, {"orion", false}, {"sawstudio", false}, {"reaper", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.host);
    Make("4-4");
    // Has to be set before effOpen, because the connections are checked right after that call.
    host.productString = c.host;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(plugin->Input(1)->connected);
    EXPECT_EQ(plugin->Input(2)->connected, c.third);
    EXPECT_EQ(plugin->Input(3)->connected, c.third);
    EXPECT_TRUE(plugin->Output(3)->connected);
    // Only the connections change; the record goes on announcing all four inputs.
    EXPECT_EQ(effect->numInputs, 4);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    // Already closed above, so clearing the pointer keeps TearDown from closing it a second time.
    effect = nullptr;
  }
}

TEST(EffectRecord, FlagsFollowTheChannelConfigurations) {
  struct Case {
    const char* channels;
    VstInt32 flags;
    VstInt32 inputType;
  };
  // The flags differ only in bit 0x08, set for the two lists that contain a one-channel input.
  // "1-1 2-2" reports stereo, so the arrangement does not simply follow the first entry.
  const Case kCases[] = {
      {"1-1 2-2", 0x1018, kSpeakerArrStereo}, {"2-2", 0x1010, kSpeakerArrStereo},
      {"1-2", 0x1018, kSpeakerArrMono},       {"6-6", 0x1010, kSpeakerArrUserDefined},
      {"0-2", 0x1010, kSpeakerArrEmpty},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.channels);
    // Lives on the stack, so unlike the plug-ins made with new it is not sent effClose.
    PassThroughPlugin plugin(nullptr, c.channels);
    EXPECT_EQ(plugin.EffectRecord()->flags, c.flags);
    EXPECT_EQ(plugin.InputArrangement().type, c.inputType);
    EXPECT_EQ(plugin.EditorRect().right, 0);
  }
}

TEST(EffectRecord, VendorVersionWeighsTheParts) {
  EXPECT_EQ(VendorVersionNumber(0x00010001), 10001);
  EXPECT_EQ(VendorVersionNumber(0x00020304), 20304);
  // A part above 99 is not capped but spills into the next: 255 * 100 is added to 10000, giving
  // 35500.
  EXPECT_EQ(VendorVersionNumber(0x0001FF00), 10000 + 25500);
}

TEST(Entry, RecordAlwaysOffersAtLeastOneProgram) {
  struct Zero : IEffectVST {
    Zero() : IEffectVST(nullptr, 1, "2-2", 0, PassThroughPlugin::Identity()) {}
  };
  // The nothrow form of new turns a failed allocation into a null result, which suits a noexcept
  // creator; the last check shows that null is handed on to the caller.
  AEffect* effect = CreateEffectInstance([](audioMasterCallback) noexcept -> IEffectVST* { return new (std::nothrow) Zero(); },
                                         nullptr);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->numPrograms, 1);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(CreateEffectInstance([](audioMasterCallback) noexcept -> IEffectVST* { return nullptr; }, nullptr), nullptr);
}

}  // namespace

}  // namespace lumeta
