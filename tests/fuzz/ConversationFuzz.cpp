// Fuzz target: a host's conversation with the plug-in, as a script of
// steps read from the input. Each step is a dispatcher request with edge
// arguments and well-formed (or deliberately tight) pointers, a wild
// setParameter, a getParameter, or audio with an odd frame count; the
// invariants are checked after every one of them.

#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzHost.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace lumeta {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

const VstInt32 kIndices[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, -1, INT_MIN, INT_MAX, 1 << 20};
const VstIntPtr kValues[] = {0, 1, 2, 3, 5, 9, 10, -1, 17, 32, 511, 512, 513, 4096, 16384, INT_MIN, INT_MAX};
const float kFloats[] = {0.0f,   0.5f,     1.0f,    -0.05f,    1.05f,
                         -1.0f,  2.0f,     kInf,    -kInf,     std::numeric_limits<float>::quiet_NaN(),
                         1e-40f, 44100.0f, 8000.0f, 768000.0f, 96000.0f,
                         1.0f,   -44100.0f};
const int kFrames[] = {0, 1, 2, 3, 16, 17, 31, 32, 33, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025, 4096};
const int kBlocks[] = {1, 17, 32, 64, 511, 512, 513, 1024, 4096, 16384, 0, -1, INT_MIN};
const double kPeaks[] = {0.25, 1.0, 0.0, 1e-310, 4.0, 1e300};

const VstInt32 kEditorOpcodes[] = {effEditGetRect, effEditOpen,    effEditIdle,
                                   effEditClose,   effEditKeyDown, effEditKeyUp};

// Opcodes whose answer is a text, with the bound (terminator included)
// the interface gives it.
struct TextOpcode {
  VstInt32 opcode;
  std::size_t bound;
};
const TextOpcode kTextOpcodes[] = {
    {effGetProgramName, kVstMaxProgNameLen},        {effGetParamLabel, kVstMaxParamStrLen},
    {effGetParamDisplay, kVstMaxParamStrLen},       {effGetParamName, kVstMaxParamStrLen},
    {effGetProgramNameIndexed, kVstMaxProgNameLen}, {effGetEffectName, kVstMaxEffectNameLen},
    {effGetVendorString, kVstMaxVendorStrLen},      {effGetProductString, kVstMaxProductStrLen},
};

// A text from the input in a buffer of exactly its size: terminated, or
// (when unterminated is set) not, as a careless host may send.
std::vector<char> TextArgument(ByteReader& reader, bool unterminated, std::size_t size) {
  std::vector<char> text(size ? size : 1, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = static_cast<char>(reader.Byte());
    text[i] = c ? c : 'x';
  }
  if (!unterminated) text.back() = '\0';
  return text;
}

// LUMETA_FUZZ_TRACE=1 prints each step, for reading a crashing input.
const bool kTrace = std::getenv("LUMETA_FUZZ_TRACE") != nullptr;

void Request(FuzzHost& host, ByteReader& reader) {
  std::uint8_t kind = reader.Byte() % 16;
  VstInt32 index = reader.Pick(kIndices);
  VstIntPtr value = reader.Pick(kValues);
  float opt = reader.Pick(kFloats);
  if (kTrace) {
    std::fprintf(stderr, "request kind %d index %d value %lld opt %g\n", kind, index, static_cast<long long>(value),
                 static_cast<double>(opt));
  }
  switch (kind) {
    case 0: {
      const TextOpcode& t = kTextOpcodes[reader.Byte() % (sizeof kTextOpcodes / sizeof kTextOpcodes[0])];
      host.CheckTextRequest(t.opcode, index, value, opt, t.bound);
      return;
    }
    case 1:
      // The display of a normalized value the host names.
      host.CheckTextRequest(effVendorSpecific, effGetParamDisplay, value, opt, kVstMaxParamStrLen);
      host.Dispatch(effVendorSpecific, effGetParamName, value, nullptr, opt);
      return;
    case 2: {
      // Program names the host sets: the interface's 24 bytes, with or
      // without a terminator, or a long terminated text.
      bool tight = reader.Byte() & 1;
      std::vector<char> name = TextArgument(reader, tight, tight ? kVstMaxProgNameLen : reader.Byte());
      host.Dispatch(effSetProgramName, 0, 0, name.data());
      return;
    }
    case 3: {
      std::vector<char> text = TextArgument(reader, false, reader.Byte() % 40);
      host.Dispatch(reader.Byte() & 1 ? effString2Parameter : effCanDo, index, 0, text.data());
      return;
    }
    case 4:
      host.Dispatch(effSetProgram, 0, value);
      return;
    case 5:
      host.Dispatch(effSetSampleRate, 0, 0, nullptr, opt);
      return;
    case 6:
      host.Dispatch(effSetBlockSize, 0, reader.Pick(kBlocks));
      return;
    case 7:
      host.Dispatch(effMainsChanged, 0, value);
      return;
    case 8: {
      // The host's own bytes as a chunk of either kind, in an exact-size
      // buffer.
      std::vector<unsigned char> bytes(reader.Byte() + (reader.Byte() << 2));
      bytes.resize(reader.Bytes(bytes.data(), bytes.size()));
      unsigned char none = 0;
      host.Dispatch(effSetChunk, index & 1, static_cast<VstIntPtr>(bytes.size()), bytes.empty() ? &none : bytes.data());
      return;
    }
    case 9: {
      // Part of our own chunk buffer handed straight back.
      void* data = nullptr;
      bool program = index & 1;
      VstIntPtr size = host.Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
      if (size <= 0 || !data) FuzzHost::Broken("no chunk to hand back");
      std::size_t offset = reader.Raw<std::uint16_t>() % static_cast<std::size_t>(size);
      std::size_t length = reader.Raw<std::uint16_t>() % (static_cast<std::size_t>(size) - offset + 1);
      host.Dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(length),
                    static_cast<unsigned char*>(data) + offset);
      return;
    }
    case 10: {
      // MIDI and SysEx events, each with exactly its own bytes; at most
      // the two the record declares room for.
      int count = reader.Byte() % 3;
      std::vector<VstMidiEvent> midi(4);
      std::vector<VstMidiSysexEvent> sysex(4);
      std::vector<std::vector<char>> dumps(4);
      std::vector<unsigned char> events(sizeof(VstEvents) + 4 * sizeof(VstEvent*));
      VstEvents* list = reinterpret_cast<VstEvents*>(events.data());
      list->numEvents = count;
      for (int i = 0; i < count; ++i) {
        if (reader.Byte() & 1) {
          std::memset(&sysex[i], 0, sizeof sysex[i]);
          sysex[i].type = kVstSysExType;
          dumps[i].resize(reader.Byte() % 16 + 1);
          reader.Bytes(reinterpret_cast<unsigned char*>(dumps[i].data()), dumps[i].size());
          sysex[i].dumpBytes = static_cast<VstInt32>(dumps[i].size());
          sysex[i].sysexDump = dumps[i].data();
          list->events[i] = reinterpret_cast<VstEvent*>(&sysex[i]);
        } else {
          std::memset(&midi[i], 0, sizeof midi[i]);
          midi[i].type = kVstMidiType;
          midi[i].byteSize = sizeof midi[i];
          midi[i].deltaFrames = reader.Pick(kIndices);
          reader.Bytes(reinterpret_cast<unsigned char*>(midi[i].midiData), 3);
          list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
        }
      }
      host.Dispatch(effProcessEvents, 0, 0, list);
      return;
    }
    case 11: {
      VstPinProperties pin;
      std::memset(&pin, 0xA5, sizeof pin);
      bool input = reader.Byte() & 1;
      if (host.Dispatch(input ? effGetInputProperties : effGetOutputProperties, index, 0, &pin) != 0) {
        // The short label is the host's to fill when the plug-in does not.
        bool shortTouched = false;
        for (char c : pin.shortLabel) shortTouched = shortTouched || static_cast<unsigned char>(c) != 0xA5;
        if (!std::memchr(pin.label, '\0', sizeof pin.label) ||
            (shortTouched && !std::memchr(pin.shortLabel, '\0', sizeof pin.shortLabel))) {
          FuzzHost::Broken("pin label not terminated", index);
        }
      }
      return;
    }
    case 12: {
      VstSpeakerArrangement in, out;
      std::memset(&in, 0, sizeof in);
      std::memset(&out, 0, sizeof out);
      in.numChannels = static_cast<VstInt32>(reader.Byte() % 10) - 1;
      out.numChannels = static_cast<VstInt32>(reader.Byte() % 10) - 1;
      host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
      VstSpeakerArrangement* gotIn = nullptr;
      VstSpeakerArrangement* gotOut = nullptr;
      host.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&gotIn), &gotOut);
      return;
    }
    case 13: {
      MidiKeyName key;
      std::memset(&key, 0xA5, sizeof key);
      key.thisProgramIndex = index;
      key.thisKeyNumber = static_cast<VstInt32>(value);
      host.Dispatch(effGetMidiKeyName, index, 0, &key);
      if (!std::memchr(key.keyName, '\0', sizeof key.keyName)) FuzzHost::Broken("key name not terminated");
      return;
    }
    case 14: {
      // The editor: rectangle, opening in a stand-in parent, idling, keys,
      // closing.
      ERect* rect = nullptr;
      int parent = 0;
      VstInt32 opcode = kEditorOpcodes[reader.Byte() % (sizeof kEditorOpcodes / sizeof kEditorOpcodes[0])];
      host.Dispatch(opcode, index, value, opcode == effEditGetRect ? static_cast<void*>(&rect) : &parent, opt);
      return;
    }
    default: {
      // Any other opcode, with a guarded scratch buffer it must leave alone
      // unless it is one that answers a text.
      VstInt32 opcode = static_cast<VstInt32>(reader.Byte());
      if (opcode == effClose || opcode == effGetChunk || opcode == effSetChunk || opcode == effProcessEvents ||
          opcode == effSetSpeakerArrangement || opcode == effGetSpeakerArrangement || opcode == effGetMidiKeyName ||
          opcode == effEditGetRect || opcode == effGetInputProperties || opcode == effGetOutputProperties ||
          opcode == effSetProgramName || opcode == effString2Parameter || opcode == effCanDo ||
          opcode == effVendorSpecific) {
        return;
      }
      std::size_t bound = 0;
      for (const TextOpcode& t : kTextOpcodes) {
        if (t.opcode == opcode) bound = t.bound;
      }
      host.CheckTextRequest(opcode, index, value, opt, bound);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader reader(data, size);
  FuzzHost host;
  for (int step = 0; step < 64 && !reader.Empty(); ++step) {
    std::uint8_t action = reader.Byte() % 8;
    if (action < 3) {
      Request(host, reader);
    } else if (action == 3) {
      VstInt32 index = reader.Pick(kIndices);
      float value = reader.Pick(kFloats);
      if (kTrace) std::fprintf(stderr, "setParameter %d %g\n", index, static_cast<double>(value));
      host.Effect()->setParameter(host.Effect(), index, value);
    } else if (action == 4) {
      host.Effect()->getParameter(host.Effect(), reader.Pick(kIndices));
    } else {
      // Audio through one of the three callbacks.
      int frames = reader.Pick(kFrames);
      double peak = reader.Pick(kPeaks);
      if (kTrace) std::fprintf(stderr, "process callback %d frames %d peak %g\n", action - 5, frames, peak);
      host.ProcessAndCheck(action - 5, frames, peak);
    }
    host.CheckInvariants();
  }
  return 0;
}

}  // namespace lumeta
