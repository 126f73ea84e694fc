// The host conversation through the dispatcher, as a host would hold it.

#include "tests/host/Host.h"

#include "LumetaVersion.h"

#include <cstring>
#include <string>

namespace lumeta {

namespace {

// Asks for a text in a buffer filled with 0x5A, so a terminator found in it must have been written
// by the plug-in. The search comes before the string is built, because building it from an
// unterminated buffer would read past the array. A failure is reported here and gives an empty
// string, which then fails the caller's name comparison as well.
std::string TextOf(HostContext& host, AEffect* effect, VstInt32 opcode, VstInt32 index) {
  char buffer[128];
  std::memset(buffer, 0x5A, sizeof buffer);
  host.Dispatch(effect, opcode, index, 0, buffer);
  if (!std::memchr(buffer, '\0', sizeof buffer)) {
    host.Fail("opcode %d left no terminated text", static_cast<int>(opcode));
    return "";
  }
  return buffer;
}

}  // namespace

TESTHOST_CHECK(DispatcherNames, "dispatcher.names") {
  AEffect* effect = host.Create();
  if (!effect) return;
  const char* kParameters[] = {"Mix", "Stages", "Freq", "Feedback", "Spread", "Rate", "Depth"};
  // The position in the list is the parameter index that the other checks use as a bare number: 0
  // is Mix, 1 Stages, 2 Freq and so on.
  for (int i = 0; i < 7; ++i) {
    std::string name = TextOf(host, effect, effGetParamName, i);
    if (name != kParameters[i]) host.Fail("parameter %d is named '%s', not '%s'", i, name.c_str(), kParameters[i]);
  }
  if (TextOf(host, effect, effGetEffectName, 0) != "Lumeta") host.Fail("effect name");
  if (TextOf(host, effect, effGetVendorString, 0) != "Merovance") host.Fail("vendor string");
  if (TextOf(host, effect, effGetProgramNameIndexed, 5) != "Hexagon") host.Fail("program 5 name");
  // Starts out non-empty, so an empty name afterwards proves that the plug-in wrote the terminator
  // itself.
  char buffer[32] = "x";
  if (host.Dispatch(effect, effGetProgramNameIndexed, 50, 0, buffer) != 0 || buffer[0] != '\0') {
    host.Fail("program 50 should give an empty name and 0");
  }
}

// A valid parameter index may fill at most kVstMaxParamStrLen bytes, and an invalid one may not
// touch the buffer at all. Bytes that no longer hold 0x5A show where something was written.
TESTHOST_CHECK(DispatcherTextBounds, "dispatcher.textBounds") {
  AEffect* effect = host.Create();
  if (!effect) return;
  const VstInt32 kOpcodes[] = {effGetParamName, effGetParamDisplay, effGetParamLabel};
  for (VstInt32 opcode : kOpcodes) {
    // 0, 3 and 6 are valid; -1 and 7 lie just outside the seven parameters and 100000 far outside.
    for (VstInt32 index : {-1, 0, 3, 6, 7, 100000}) {
      char buffer[64];
      std::memset(buffer, 0x5A, sizeof buffer);
      host.Dispatch(effect, opcode, index, 0, buffer);
      bool valid = index >= 0 && index < 7;
      // For index 6 the scan starts behind the longest permitted text, for index 7 at byte 0.
      for (std::size_t i = valid ? kVstMaxParamStrLen : 0; i < sizeof buffer; ++i) {
        if (buffer[i] != 0x5A) {
          host.Fail("opcode %d index %d wrote byte %u", static_cast<int>(opcode), static_cast<int>(index),
                    static_cast<unsigned>(i));
          // Leaves only the byte loop: one report for this opcode and index, then the next index
          // is tried.
          break;
        }
      }
    }
  }
}

// These opcodes normally pass their text, rectangle, chunk or events through the pointer argument.
// With null there they must answer 0 instead of following it.
TESTHOST_CHECK(DispatcherNullPointers, "dispatcher.nullPointers") {
  AEffect* effect = host.Create();
  if (!effect) return;
  const VstInt32 kOpcodes[] = {effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
                               effEditGetRect,     effGetChunk,      effSetChunk,        effProcessEvents,
                               effGetInputProperties, effGetOutputProperties, effGetEffectName, effGetVendorString,
                               effGetProductString, effCanDo,        effGetMidiKeyName,  effSetProgramName,
                               effGetProgramNameIndexed, effVendorSpecific};
  for (VstInt32 opcode : kOpcodes) {
    VstIntPtr answer = host.Dispatch(effect, opcode, 0, 0, nullptr);
    if (answer != 0) host.Fail("opcode %d with a null pointer answered %ld", static_cast<int>(opcode), static_cast<long>(answer));
  }
}

TESTHOST_CHECK(DispatcherCanDo, "dispatcher.canDo") {
  AEffect* effect = host.Create();
  if (!effect) return;
  struct Case {
    const char* query;
    VstIntPtr answer;
  };
  // The third answer is cast from an unsigned value, so with a 64-bit VstIntPtr its upper half is
  // zero. An answer sign-extended from 32 bits would not match. The last query stands for any text
  // the plug-in does not know.
  const Case kCases[] = {{"receiveVstTimeInfo", 1}, {"sendVstEvents", 0}, {"hasCockosExtensions", static_cast<VstIntPtr>(0xBEEF0000u)}, {"anything", 0}};
  for (const Case& c : kCases) {
    // The dispatcher takes a non-const pointer, so the query is copied to writable memory. A new
    // case must fit in 64 bytes with its terminator.
    char query[64];
    std::strcpy(query, c.query);
    VstIntPtr answer = host.Dispatch(effect, effCanDo, 0, 0, query);
    if (answer != c.answer) host.Fail("canDo %s answered %ld", c.query, static_cast<long>(answer));
  }
}

// The second effOpen must not repeat the question to the host. Never asking fails as well, since
// the count has to be exactly one.
TESTHOST_CHECK(DispatcherOpenAsksOnce, "dispatcher.openAsksOnce") {
  AEffect* effect = host.Create();
  if (!effect) return;
  host.Dispatch(effect, effOpen);
  host.Dispatch(effect, effOpen);
  int asked = host.Log(effect).Count(audioMasterGetProductString);
  if (asked != 1) host.Fail("the host was asked for its product text %d times", asked);
  if (host.Dispatch(effect, effGetVstVersion) != 2400) host.Fail("VST version");
  if (host.Dispatch(effect, effGetVendorVersion) != LUMETA_VERSION_DECIMAL) host.Fail("vendor version");
  if (host.Dispatch(effect, effGetPlugCategory) != kPlugCategEffect) host.Fail("category");
}

// Saves a program with Freq at 0.75, moves Freq away and loads the program back. 0.75 is exact in
// binary, so the value can be compared without a tolerance. In the chunk calls index 1 means the
// current program and index 0 the whole bank.
TESTHOST_CHECK(StateRoundTrip, "state.roundTrip") {
  AEffect* effect = host.Create();
  if (!effect) return;
  host.Dispatch(effect, effOpen);
  effect->setParameter(effect, 2, 0.75f);
  void* data = nullptr;
  VstIntPtr size = host.Dispatch(effect, effGetChunk, 1, 0, &data);
  if (size != 64 || !data) {
    host.Fail("program chunk has %ld bytes", static_cast<long>(size));
    return;
  }
  const unsigned char kHeader[] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  if (std::memcmp(data, kHeader, 8) != 0) host.Fail("program chunk header");
  // The chunk memory belongs to the plug-in and may be reused by its next effGetChunk, so the
  // bytes are copied before anything else is called. The copy also gives effSetChunk writable
  // memory.
  std::string saved(static_cast<const char*>(data), static_cast<std::size_t>(size));
  effect->setParameter(effect, 2, 0.0f);
  if (host.Dispatch(effect, effSetChunk, 1, size, &saved[0]) != 1) host.Fail("program chunk not accepted");
  if (effect->getParameter(effect, 2) != 0.75f) host.Fail("Freq did not come back from the chunk");
  VstIntPtr bankSize = host.Dispatch(effect, effGetChunk, 0, 0, &data);
  std::string bank(static_cast<const char*>(data), static_cast<std::size_t>(bankSize));
  // Feeds the bank cut off after 0, 7, 14 and so on bytes. The answers are not looked at; the
  // plug-in has to get through each call and still take the whole bank afterwards.
  for (std::size_t length = 0; length < bank.size(); length += 7) {
    // The added byte is not counted in the length passed on; it gives even the empty cut a byte to
    // point at.
    std::string cut = bank.substr(0, length) + std::string(1, '\0');
    host.Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(length), &cut[0]);
  }
  if (host.Dispatch(effect, effSetChunk, 0, bankSize, &bank[0]) != 1) host.Fail("bank chunk not accepted");
}

}  // namespace lumeta
