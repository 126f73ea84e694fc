// lumeta-fuzz-seeds <state-dir> <conversation-dir> <vst3-state-dir>
// <vst3-process-dir>: writes the fuzz targets' seed corpus. The state
// seeds are the plug-in's own chunks, one per program and the bank (and
// its VST3 state under each of the stream's manners); the conversation and
// process seeds are short scripts, one per kind of step, in the targets'
// input encoding.

#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/Vst3FuzzHost.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lumeta {

namespace {

using Bytes = std::vector<unsigned char>;

bool Write(const std::string& dir, int number, const Bytes& bytes) {
  char name[32];
  std::snprintf(name, sizeof name, "/seed-%03d", number);
  std::FILE* f = std::fopen((dir + name).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

Bytes With(unsigned char first, const Bytes& rest) {
  Bytes out{first};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

std::vector<Bytes> StateSeeds() {
  std::vector<Bytes> seeds;
  FuzzHost host;
  for (int program = 0; program < host.Effect()->numPrograms; ++program) {
    host.Dispatch(effSetProgram, 0, program);
    seeds.push_back(With(1, host.TakeChunk(true)));
  }
  Bytes bank = host.TakeChunk(false);
  seeds.push_back(With(0, bank));
  seeds.push_back(With(0, Bytes(bank.begin(), bank.begin() + 8)));
  seeds.push_back({1});
  // Patches on the own chunks: flip the version, a length, a value byte.
  seeds.push_back({3, 4, 0, 0x01, 0, 0});
  seeds.push_back({2, 8, 0, 0x80, 0, 0});
  seeds.push_back({2, 30, 0, 0x7F, 0x40, 0x00, 0, 0});
  seeds.push_back({3, 15, 0, 0xFF, 40, 0});
  return seeds;
}

// Steps of the conversation target: action 0..2 is a request (kind, then
// index, value and float selectors, then what the kind reads), 3 a
// setParameter (index and float selectors), 4 a getParameter, 5..7 audio
// through one of the callbacks (frame count and peak selectors).
std::vector<Bytes> ConversationSeeds() {
  std::vector<Bytes> seeds;
  for (unsigned char kind = 0; kind < 16; ++kind) {
    for (unsigned char variant = 0; variant < 3; ++variant) {
      Bytes script = {0, kind, variant, static_cast<unsigned char>(variant * 5),
                      static_cast<unsigned char>(variant * 3)};
      for (int i = 0; i < 24; ++i) script.push_back(static_cast<unsigned char>(i * 7 + variant + kind));
      script.insert(script.end(), {5, 13, 0});
      seeds.push_back(script);
    }
  }
  for (unsigned char index = 0; index < 7; ++index) {
    Bytes script;
    for (unsigned char value = 0; value < 10; ++value) {
      script.insert(script.end(), {3, index, value, 5, 12, 0});
    }
    seeds.push_back(script);
  }
  for (unsigned char callback = 5; callback < 8; ++callback) {
    Bytes script;
    for (unsigned char frames = 0; frames < 19; ++frames) script.insert(script.end(), {callback, frames, frames});
    seeds.push_back(script);
  }
  // A session: rate and block set, programs switched, a chunk handed back
  // from inside our buffer, audio in between.
  seeds.push_back({0, 5, 0, 0, 11, 0, 6,  0, 0, 0,  2, 5, 12, 0, 0, 4, 0, 4, 0, 5, 18, 1,  0,
                   9, 1, 0, 0, 8,  0, 48, 0, 6, 16, 0, 0, 0,  4, 5, 0, 0, 7, 1, 0, 6,  10, 1});
  return seeds;
}

// The first byte of the VST3 state target sets the stream's manners
// (Vst3StateFuzz.cpp): read size, patches, trailing bytes, an early stop,
// a program first, the controller too.
std::vector<Bytes> Vst3StateSeeds() {
  std::vector<Bytes> seeds;
  Vst3FuzzHost host;
  const Bytes state = host.TakeState();
  for (unsigned char mode : {0x00, 0x01, 0x02, 0x08, 0x80, 0x89}) seeds.push_back(With(mode, state));
  seeds.push_back(With(0x03, With(5, state)));
  seeds.push_back(With(0x40, With(3, state)));
  seeds.push_back(With(0x10, With(100, With(0, state))));
  seeds.push_back(With(0x30, With(40, With(0, state))));
  seeds.push_back(With(0, Bytes(state.begin(), state.begin() + 8)));
  seeds.push_back({0});
  // Patches on the own state: the version, a name's length, a flag, a value.
  seeds.push_back({0x04, 4, 0, 0x01, 0, 0});
  seeds.push_back({0x84, 8, 0, 0x80, 0, 0});
  seeds.push_back({0x04, 30, 0, 0x02, 0, 0});
  seeds.push_back({0x0C, 40, 0, 0x7F, 0x40, 0, 0, 0});
  return seeds;
}

// Steps of the process target: action 0..4 is a process call (sample
// size, frames, bus counts and peak selectors, a shape, then per bus a
// channel selector and a shape, then the queues), 5 a setupProcessing, 6
// setActive or setProcessing, 7 setBusArrangements.
std::vector<Bytes> Vst3ProcessSeeds() {
  std::vector<Bytes> seeds;
  for (unsigned char size = 0; size < 4; ++size) {
    Bytes script;
    for (unsigned char frames = 0; frames < 17; ++frames) script.insert(script.end(), {0, size, frames, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seeds.push_back(script);
  }
  // Queues: every id with points at edge offsets and values.
  for (unsigned char id = 0; id < 13; ++id) {
    seeds.push_back({0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2, id, 5, 0, 0, 3, 1, 5, 6, 6, 7, 7, 8, 8, 3, 0x44, 4, 2, 0x82});
  }
  // Buses: channel counts, null tables and channels, in place.
  for (unsigned char shape : {0x10, 0x20, 0x21, 0x80, 0x40}) {
    for (unsigned char channels = 0; channels < 6; ++channels) {
      seeds.push_back({0, 0, 7, 0, 0, 0, 0, channels, shape, channels, shape, 0, 0});
    }
  }
  // A session: set-up changes, stop and start, mono, audio in between.
  seeds.push_back({5, 1, 2, 0, 0, 1, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 6, 1,
                   7, 1, 1, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5, 3, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0});
  return seeds;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: lumeta-fuzz-seeds <state-dir> <conversation-dir> <vst3-state-dir> <vst3-process-dir>\n");
    return 2;
  }
  int number = 0;
  for (const Bytes& seed : StateSeeds()) {
    if (!Write(argv[1], number++, seed)) return 1;
  }
  number = 0;
  for (const Bytes& seed : ConversationSeeds()) {
    if (!Write(argv[2], number++, seed)) return 1;
  }
  number = 0;
  for (const Bytes& seed : Vst3StateSeeds()) {
    if (!Write(argv[3], number++, seed)) return 1;
  }
  number = 0;
  for (const Bytes& seed : Vst3ProcessSeeds()) {
    if (!Write(argv[4], number++, seed)) return 1;
  }
  return 0;
}
