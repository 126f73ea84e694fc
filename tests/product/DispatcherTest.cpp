/*
 * Sends opcodes to the plug-in's dispatcher the way a VST 2 host does and checks three things: the
 * answer, what was written through the pointer argument, and what changed in the plug-in or was
 * asked of the recording host. GoogleTest builds a fresh fixture for each test, so programs,
 * parameters and host requests do not carry over between tests, but they do between the rows of a
 * table. The tests that process audio open the effect first and then call its processing entry
 * directly. Buffers are filled with marker values beforehand, so a missing write and a write too
 * far both show.
 */
#include "tests/product/LumetaFixture.h"

#include "LumetaVersion.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace lumeta {

namespace {

using Dispatcher = LumetaFixture;

// Opcodes with plain answers, and what each answers with a null pointer.
TEST_F(Dispatcher, PlainAnswers) {
  struct Case {
    const char* name;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    VstIntPtr answer;
  };
  // The last three numbers of a row are index, value and answer. For vendor index 8 the value
  // picks the parameter: 0 is continuous and answers 0, 1 is the integer Stages and answers
  // 0xBEEF, and 7 is one past the last of the seven parameters and answers 0.
  const Case kCases[] = {
      {"identify", effIdentify, 0, 0, 0x4E764566},
      {"program", effGetProgram, 0, 0, 0},
      {"automatable", effCanBeAutomated, 3, 0, 1},
      {"category", effGetPlugCategory, 0, 0, kPlugCategEffect},
      {"vendor version", effGetVendorVersion, 0, 0, LUMETA_VERSION_DECIMAL},
      {"tail", effGetTailSize, 0, 0, 0},
      {"vst version", effGetVstVersion, 0, 0, 2400},
      {"edit idle", effEditIdle, 0, 0, 0},
      {"idle", effIdle, 0, 0, 0},
      {"var io", effProcessVarIo, 0, 0, 0},
      {"bypass", effSetBypass, 0, 1, 0},
      {"parameter properties", effGetParameterProperties, 0, 0, 0},
      {"key down", effEditKeyDown, 0, 0, 0},
      {"key up", effEditKeyUp, 0, 0, 0},
      {"start", effStartProcess, 0, 0, 0},
      {"stop", effStopProcess, 0, 0, 0},
      {"precision", effSetProcessPrecision, 0, 1, 0},
      {"unknown", 9999, 0, 0, 0},
      {"negative opcode", -5, 0, 0, 0},
      {"events without list", effProcessEvents, 0, 0, 0},
      {"chunk without pointer", effGetChunk, 0, 0, 0},
      {"set chunk without pointer", effSetChunk, 0, 64, 0},
      {"edit rect without pointer", effEditGetRect, 0, 0, 0},
      {"can do without text", effCanDo, 0, 0, 0},
      {"effect name without buffer", effGetEffectName, 0, 0, 0},
      {"vendor without buffer", effGetVendorString, 0, 0, 0},
      {"product without buffer", effGetProductString, 0, 0, 0},
      {"key name without record", effGetMidiKeyName, 0, 0, 0},
      {"indexed name without buffer", effGetProgramNameIndexed, 0, 0, 0},
      {"input pin without record", effGetInputProperties, 0, 0, 0},
      {"string to parameter accepts text", effString2Parameter, 0, 0, 1},
      {"string to parameter bad index", effString2Parameter, 7, 0, 0},
      {"vendor 7 without buffer", effVendorSpecific, 7, 0, 0},
      {"vendor 8 continuous", effVendorSpecific, 8, 0, 0},
      {"vendor 8 integer", effVendorSpecific, 8, 1, 0xBEEF},
      {"vendor 8 bad index", effVendorSpecific, 8, 7, 0},
      {"vendor other", effVendorSpecific, 3, 0, 0},
      {"speaker arrangement query", effGetSpeakerArrangement, 0, 0, 1},
      {"edit open without window", effEditOpen, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dispatch(c.opcode, c.index, c.value, nullptr), c.answer);
  }
}

TEST_F(Dispatcher, NamesAndCapabilities) {
  EXPECT_EQ(Text(effGetEffectName), "Lumeta");
  EXPECT_EQ(Text(effGetVendorString), "Merovance");
  EXPECT_EQ(Text(effGetProductString), "");
  EXPECT_EQ(Text(effGetProgramName), "Zaridiz Uzuvu");
  struct Case {
    const char* query;
    VstIntPtr answer;
  };
  // The two 0xBEEF0000 answers are cast from unsigned to the pointer-sized VstIntPtr. That keeps
  // them positive in a 64-bit build and makes them negative in a 32-bit one, so the cast must stay
  // for the comparison to hold in both.
  const Case kCases[] = {
      {"receiveVstTimeInfo", 1},        {"sendVstEvents", 0},         {"sendVstMidiEvent", 0},
      {"receiveVstEvents", 0},          {"receiveVstMidiEvent", 0},   {"hasCockosViewAsConfig", static_cast<VstIntPtr>(0xBEEF0000u)},
      {"hasCockosExtensions", static_cast<VstIntPtr>(0xBEEF0000u)}, {"bypass", 0},              {"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.query);
    // The dispatcher takes a pointer to writable memory, so the literal is copied first. A query
    // longer than 63 characters would not fit.
    char query[64];
    std::strcpy(query, c.query);
    EXPECT_EQ(Dispatch(effCanDo, 0, 0, query), c.answer);
  }
  // Read after the loop, once both extension questions have been put to the plug-in.
  EXPECT_EQ(plugin->HostExtensionFlags(), 3);
}

// Two rules are checked for each opcode: an index outside 0 to 6 leaves the host's buffer
// untouched, and a valid one writes at most kVstMaxParamStrLen bytes, terminator included. The
// answer is 0 in both cases, so a host can't tell them apart by it.
TEST_F(Dispatcher, ParameterTextsStayInsideTheirBounds) {
  for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
    for (VstInt32 index : {-1, 0, 3, 6, 7, 1 << 20}) {
      SCOPED_TRACE(testing::Message() << "opcode " << opcode << " index " << index);
      char buffer[64];
      // The buffer is larger than the limit, so an overrun lands in marked bytes instead of
      // damaging the stack. 0x5A is positive as a signed char too, which keeps the comparisons
      // below valid on either kind of char.
      std::memset(buffer, 0x5A, sizeof buffer);
      EXPECT_EQ(Dispatch(opcode, index, 0, buffer), 0);
      bool valid = index >= 0 && index < 7;
      if (!valid) {
        for (char c : buffer) ASSERT_EQ(c, 0x5A);
        continue;
      }
      std::size_t length = std::strlen(buffer);
      EXPECT_LT(length, kVstMaxParamStrLen);
      for (std::size_t i = kVstMaxParamStrLen; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A);
    }
  }
  EXPECT_EQ(Text(effGetParamName, 3), "Feedback");
}

// The name has 299 characters and must come back as kVstMaxProgNameLen - 1 characters plus a
// terminator. Program 0 is current, so asking for the current name and for index 0 read the same
// slot.
TEST_F(Dispatcher, LongProgramNamesAreCutToTheProgramNameSize) {
  char name[300];
  std::memset(name, 'n', sizeof name);
  name[299] = '\0';
  Dispatch(effSetProgramName, 0, 0, name);
  for (VstInt32 opcode : {effGetProgramName, effGetProgramNameIndexed}) {
    char buffer[64];
    std::memset(buffer, 0x5A, sizeof buffer);
    Dispatch(opcode, 0, 0, buffer);
    EXPECT_EQ(std::strlen(buffer), kVstMaxProgNameLen - 1);
    for (std::size_t i = kVstMaxProgNameLen; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0x5A);
  }
}

TEST_F(Dispatcher, IndexedProgramNames) {
  EXPECT_EQ(Text(effGetProgramNameIndexed, 5), "Hexagon");
  // Starts non-empty so that the refused index 50 is seen to clear the text. This differs from the
  // parameter texts, where a bad index leaves the buffer alone.
  char buffer[32] = "x";
  EXPECT_EQ(Dispatch(effGetProgramNameIndexed, 50, 0, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Dispatch(effGetProgramNameIndexed, -1, 0, buffer), 0);
}

TEST_F(Dispatcher, TextToParameter) {
  struct Case {
    VstInt32 index;
    const char* text;
    double stored;
  };
  // The text holds the parameter's plain value, not a normalized one: Mix is limited to 0 to 1, so
  // "7" gives 1.0, while Stages takes "2.5" as it is, without rounding. "none" follows the row
  // that left Mix at 1.0, so its 0.0 shows that text without a number is stored as zero and not
  // ignored.
  const Case kCases[] = {{0, "0.25", 0.25}, {0, "7", 1.0}, {0, "none", 0.0}, {1, "2.5", 2.5}, {1, "-4", 0.0}, {0, "nan", 0.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    char text[32];
    std::strcpy(text, c.text);
    // The answer tells that the index was valid, not that the text could be read as a number.
    EXPECT_EQ(Dispatch(effString2Parameter, c.index, 0, text), 1);
    EXPECT_EQ(Value(c.index), c.stored);
  }
  // Values set by text must not be sent back to the host as automation.
  EXPECT_EQ(host.Count(audioMasterAutomate), 0);
}

// Vendor index 7 formats a value without needing it to be set: value names the parameter and the
// float argument carries the normalized number. Parameter 99 still gets the 0xBEEF answer, but the
// buffer keeps its text. For Stages, 1.0 is the top of the range and shows as "5".
TEST_F(Dispatcher, VendorDisplayOfANormalizedValue) {
  char buffer[32] = "untouched";
  EXPECT_EQ(Dispatch(effVendorSpecific, 7, 99, buffer, 0.5f), 0xBEEF);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(Dispatch(effVendorSpecific, 7, 0, buffer, 0.25f), 0xBEEF);
  EXPECT_STREQ(buffer, "0.25");
  EXPECT_EQ(Dispatch(effVendorSpecific, 7, 1, buffer, 1.0f), 0xBEEF);
  EXPECT_STREQ(buffer, "5");
}

TEST_F(Dispatcher, PinProperties) {
  struct Case {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr answer;
    VstInt32 flags;
    const char* label;
  };
  // The first pin of each pair has flags 3, active and stereo, and the second has 1, active alone.
  // Rows that answer 0 expect the markers set below, so a refused index must not touch the record.
  const Case kCases[] = {
      {effGetInputProperties, 0, 1, 3, "Input 1"},   {effGetInputProperties, 1, 1, 1, "Input 2"},
      {effGetInputProperties, 2, 0, -7, "keep"},     {effGetInputProperties, -1, 0, -7, "keep"},
      {effGetOutputProperties, 0, 1, 3, "Output 1"}, {effGetOutputProperties, 1, 1, 1, "Output 2"},
      {effGetOutputProperties, 2, 0, -7, "keep"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.opcode << "/" << c.index);
    VstPinProperties pin;
    std::memset(&pin, 0, sizeof pin);
    pin.flags = -7;
    // The arrangement type and the short label are not filled in even for a valid pin, so they
    // must keep these values in all rows.
    pin.arrangementType = 42;
    std::strcpy(pin.label, "keep");
    std::strcpy(pin.shortLabel, "s");
    EXPECT_EQ(Dispatch(c.opcode, c.index, 0, &pin), c.answer);
    EXPECT_EQ(pin.flags, c.flags);
    EXPECT_STREQ(pin.label, c.label);
    EXPECT_EQ(pin.arrangementType, 42);
    EXPECT_STREQ(pin.shortLabel, "s");
  }
}

// The input arrangement's address goes back through the integer value and the output's through the
// pointer, so both arguments are addresses of pointers the plug-in fills in.
TEST_F(Dispatcher, SpeakerArrangementsAreHandedOut) {
  VstSpeakerArrangement* in = nullptr;
  VstSpeakerArrangement* out = nullptr;
  EXPECT_EQ(Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out), 1);
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->type, kSpeakerArrStereo);
  EXPECT_EQ(in->numChannels, 2);
  EXPECT_EQ(out->numChannels, 2);
  EXPECT_TRUE(plugin->Input(0)->connected && plugin->Input(1)->connected);
  EXPECT_TRUE(plugin->Output(0)->connected && plugin->Output(1)->connected);
}

// After some audio the sweep has moved up from its bottom and the filters
// hold signal. A reset clears every section and starts the sweep again (the
// reset itself takes the first modulation step, so the phase comes back to
// within one step of the bottom); a resume leaves both where they were.
bool SectionsClear(const AllpassChain& chain) {
  for (int k = 0; k < AllpassChain::kMaxSections; ++k) {
    const AllpassSection& s = chain.Section(k);
    // Compared exactly, so even the smallest residue counts as signal; -0.0 equals 0.0 and passes.
    if (s.x1 != 0.0 || s.x2 != 0.0 || s.y1 != 0.0 || s.y2 != 0.0) return false;
  }
  return chain.LastOutput() == 0.0;
}

TEST_F(Dispatcher, RateBlockAndSuspendResetTheEngineResumeDoesNot) {
  struct Case {
    const char* name;
    VstInt32 opcode;
    VstIntPtr value;
    float opt;
    bool resets;
  };
  const Case kCases[] = {
      {"sample rate", effSetSampleRate, 0, 48000.0f, true},
      {"block size", effSetBlockSize, 256, 0.0f, true},
      {"suspend", effMainsChanged, 0, 0.0f, true},
      {"resume", effMainsChanged, 1, 0.0f, false},
  };
  Open();
  // The channels get opposite signs, neither of them silent, so that both filter chains hold
  // signal before the call under test.
  std::vector<float> left(2048, 0.25f), right(2048, -0.25f), outL(2048), outR(2048);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outL.data(), outR.data()};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The block size row leaves 256 behind, so the size is put back before each row. As setting it
    // also resets the engine, each row starts from the beginning of a sweep.
    Dispatch(effSetBlockSize, 0, 2048);
    effect->processReplacing(effect, in, out, 2048);
    const PhaserEngine::State before = plugin->Engine().Snapshot();
    // These are preconditions: without a phase well away from zero and signal in both chains, the
    // checks after the call would prove nothing. A phase above 0.005 leaves a limit of at least
    // 0.00025 for the single step a reset takes.
    ASSERT_GT(before.phase, 0.005);
    ASSERT_FALSE(SectionsClear(before.chainLeft));
    ASSERT_FALSE(SectionsClear(before.chainRight));

    EXPECT_EQ(Dispatch(c.opcode, 0, c.value, nullptr, c.opt), 0);
    const PhaserEngine::State after = plugin->Engine().Snapshot();
    if (c.resets) {
      EXPECT_LT(after.phase, before.phase / 20.0);
    } else {
      EXPECT_EQ(after.phase, before.phase);
    }
    EXPECT_EQ(SectionsClear(after.chainLeft), c.resets);
    EXPECT_EQ(SectionsClear(after.chainRight), c.resets);
  }
  // The rate set in the first row must outlast the resets of the later rows.
  EXPECT_EQ(plugin->SampleRate(), 48000.0);
}

// An absurd block size is limited, so the scratch buffers stay small, and
// calls longer than the limit still come out whole.
TEST_F(Dispatcher, HugeBlockSizesAreLimited) {
  Open();
  for (VstIntPtr size : {VstIntPtr{65537}, VstIntPtr{1} << 24, VstIntPtr{INT_MAX}}) {
    SCOPED_TRACE(size);
    Dispatch(effSetBlockSize, 0, size);
    EXPECT_EQ(plugin->BlockFrames(), IEffectVST::kMaxBlockFrames);
  }
  // The 1000 frames beyond the limit force a further piece after the first full one.
  const int frames = IEffectVST::kMaxBlockFrames + 1000;
  // The outputs start at 9.0, so a frame the processing skipped fails the limit of 1.0 below. A
  // NaN fails it as well, since comparisons with NaN are false.
  std::vector<float> in(frames, 0.25f), outL(frames, 9.0f), outR(frames, 9.0f);
  float* ins[] = {in.data(), in.data()};
  float* outs[] = {outL.data(), outR.data()};
  effect->processReplacing(effect, ins, outs, frames);
  for (int i = 0; i < frames; ++i) {
    ASSERT_LE(std::fabs(outL[i]), 1.0f) << i;
    ASSERT_LE(std::fabs(outR[i]), 1.0f) << i;
  }
}

TEST_F(Dispatcher, EditorRectangle) {
  ASSERT_NE(plugin->Editor(), nullptr);  // the product always attaches its panel
  // The plug-in hands out a pointer to its rectangle, hence the address of a pointer in the call.
  // The panel is 424 wide and 104 high.
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 104);
  EXPECT_EQ(rect->right, 424);
  // Closing answers 1 although no window was opened.
  EXPECT_EQ(Dispatch(effEditClose), 1);
}

// Mix is edited in program 0, so leaving for program 3 must save 0.9 into slot 0 before slot 3's
// 0.5 is loaded; in the other order the edit would be lost.
TEST_F(Dispatcher, ProgramSwitchStoresTheCurrentStateFirst) {
  effect->setParameter(effect, Lumeta::kMix, 0.9f);
  Dispatch(effSetProgram, 0, 3);
  EXPECT_EQ(Dispatch(effGetProgram), 3);
  EXPECT_EQ(Value(Lumeta::kMix), 0.5);
  Dispatch(effSetProgram, 0, 0);
  // Near and not equal: the host's 0.9f is about 0.89999998 as a double.
  EXPECT_NEAR(Value(Lumeta::kMix), 0.9, 1e-7);
  // Program numbers outside 0 to 9 are ignored and the current program stays.
  Dispatch(effSetProgram, 0, 77);
  EXPECT_EQ(Dispatch(effGetProgram), 0);
  Dispatch(effSetProgram, 0, static_cast<VstIntPtr>(-1));
  EXPECT_EQ(Dispatch(effGetProgram), 0);
}

// Neither an empty text nor a null pointer may wipe a name set before. The name is read back after
// each call, so a failure shows which of the two did it.
TEST_F(Dispatcher, RenameKeepsNameOnEmptyText) {
  char name[] = "Mine";
  Dispatch(effSetProgramName, 0, 0, name);
  EXPECT_EQ(Text(effGetProgramName), "Mine");
  char empty[] = "";
  Dispatch(effSetProgramName, 0, 0, empty);
  EXPECT_EQ(Text(effGetProgramName), "Mine");
  Dispatch(effSetProgramName, 0, 0, nullptr);
  EXPECT_EQ(Text(effGetProgramName), "Mine");
}

TEST_F(Dispatcher, OpenIdentifiesTheHostOnceAndReportsAllParameters) {
  host.productString = "CUBASE host";
  // The decimal digits 7 01 03 become major, minor and patch, packed as 7 * 65536 + 1 * 256 + 3.
  host.vendorVersion = 70103;
  Open();
  // The second open must use what the first one learned, so each host question is counted once.
  Open();
  EXPECT_EQ(host.Count(audioMasterGetProductString), 1);
  EXPECT_EQ(host.Count(audioMasterGetVendorVersion), 1);
  EXPECT_EQ(plugin->StoredHostKind(), 3);
  EXPECT_EQ(plugin->HostVersion(), 7 * 65536 + 1 * 256 + 3);
}

TEST_F(Dispatcher, EmptyHostTextAsksNoVersion) {
  Open();
  EXPECT_EQ(host.Count(audioMasterGetProductString), 1);
  EXPECT_EQ(host.Count(audioMasterGetVendorVersion), 0);
  EXPECT_EQ(plugin->StoredHostKind(), HostUnknown);
  EXPECT_EQ(plugin->HostVersion(), 0);
  // Asking for the identity after an unknown answer must not question the host again; the count
  // below is still 1.
  EXPECT_EQ(plugin->HostIdentity(), HostUnknown);
  EXPECT_EQ(host.Count(audioMasterGetProductString), 1);
}

TEST_F(Dispatcher, ShortMidiComesBackAndSysexIsSwallowed) {
  VstMidiEvent note;
  std::memset(&note, 0, sizeof note);
  note.type = kVstMidiType;
  note.byteSize = sizeof note;
  note.deltaFrames = 17;
  note.midiData[0] = static_cast<char>(0x90);
  note.midiData[1] = 60;
  note.midiData[2] = 100;
  char dump[] = {static_cast<char>(0xF0), 1, 2, static_cast<char>(0xF7)};
  VstMidiSysexEvent sysex;
  std::memset(&sysex, 0, sizeof sysex);
  sysex.type = kVstSysExType;
  sysex.byteSize = sizeof sysex;
  sysex.dumpBytes = 4;
  sysex.sysexDump = dump;
  // Laid out like the SDK's VstEvents, but with room for three events. The null entry in the
  // middle must be skipped without ending the walk, or the note behind it would not come back.
  struct {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[3];
  } list = {3, 0, {reinterpret_cast<VstEvent*>(&sysex), nullptr, reinterpret_cast<VstEvent*>(&note)}};
  EXPECT_EQ(Dispatch(effProcessEvents, 0, 0, &list), 1);
  ASSERT_EQ(host.Count(audioMasterProcessEvents), 1);
  // The assertion before this guarantees that there is a request to look at. The note keeps its
  // offset of 17 frames and its four data bytes, the unused last one being 0.
  const HostRecorder::Request& sent = host.requests.back();
  EXPECT_EQ(sent.midiCount, 1);
  EXPECT_EQ(sent.midiOffset, 17);
  EXPECT_EQ(sent.midi, (std::vector<unsigned char>{0x90, 60, 100, 0}));
}

TEST_F(Dispatcher, MidiKeyNameIsEmpty) {
  MidiKeyName key;
  // Filled with 'x' so that the terminator in keyName[0] must come from the call, even though it
  // answers 0.
  std::memset(&key, 'x', sizeof key);
  key.thisKeyNumber = 60;
  EXPECT_EQ(Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
  EXPECT_EQ(key.keyName[0], '\0');
}

TEST_F(Dispatcher, NullObjectAnswersZero) {
  // Works on a copy, so the fixture's own record keeps its object. The version opcode normally
  // answers 2400, which makes the 0 for a missing object, or a missing record, distinct.
  AEffect copy = *effect;
  copy.object = nullptr;
  EXPECT_EQ(copy.dispatcher(&copy, effGetVstVersion, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(copy.dispatcher(&copy, effClose, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(copy.dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0), 0);
}

}  // namespace

}  // namespace lumeta
