// Fuzz target: VST3 state as a host hands it back, through setState and
// setComponentState, on streams that may deliver a few bytes per read,
// fail, or end early. The first byte sets the stream's manners and whether
// the rest is raw bytes or patches to the instance's own state; a refused
// stream must change nothing, an accepted one must have been read by its
// own length only.

#include <cstdint>
#include <vector>

#include "framework/StateChunk.h"
#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzStream.h"
#include "tests/fuzz/Vst3FuzzHost.h"
#include "vst3/Vst3BankStream.h"

namespace lumeta {

using namespace vst3;

namespace {

// Bits of the first byte.
constexpr std::uint8_t kReadLimitBits = 0x03;   // 0 whole reads, 1: 1 byte, 2: 3 bytes, 3: 1..16 from the input
constexpr std::uint8_t kPatches = 0x04;         // patches on our own state, else raw bytes
constexpr std::uint8_t kTrailing = 0x08;        // the stream goes on after the bytes
constexpr std::uint8_t kStops = 0x10;           // the stream stops after a count from the input
constexpr std::uint8_t kStopsWithError = 0x20;  // ... with an error rather than at an end
constexpr std::uint8_t kProgramFirst = 0x40;    // a program from the input is current first
constexpr std::uint8_t kControllerToo = 0x80;   // setComponentState gets the same stream

struct Manners {
  int readLimit = 0;
  long stopAfter = -1;
  bool stopWithError = false;
};

void Apply(const Manners& m, FuzzStream& stream) {
  stream.LimitReads(m.readLimit);
  stream.StopAfter(m.stopAfter, m.stopWithError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader reader(data, size);
  const std::uint8_t mode = reader.Byte();
  Vst3FuzzHost host;
  Manners manners;
  const int limits[] = {0, 1, 3, 0};
  manners.readLimit = (mode & kReadLimitBits) == 3 ? reader.Byte() % 16 + 1 : limits[mode & kReadLimitBits];
  if (mode & kStops) {
    manners.stopAfter = reader.Raw<std::uint16_t>() % 1024;
    manners.stopWithError = mode & kStopsWithError;
  }
  if (mode & kProgramFirst) host.SelectProgram(reader.Byte() % 10);

  const std::vector<unsigned char> before = host.TakeState();
  const std::vector<double> controllerBefore = host.ControllerValues();

  std::vector<unsigned char> bytes;
  if (mode & kPatches) {
    // (offset, xor) pairs on our own state, then a new length.
    bytes = before;
    while (reader.Remaining() > 3) {
      const std::uint16_t offset = reader.Raw<std::uint16_t>();
      bytes[offset % bytes.size()] ^= reader.Byte();
    }
    const std::size_t length = reader.Byte() | (reader.Byte() << 8);
    if (length && length < bytes.size()) bytes.resize(length);
  } else {
    bytes.resize(reader.Remaining());
    reader.Bytes(bytes.data(), bytes.size());
  }
  if (mode & kTrailing) bytes.insert(bytes.end(), {'m', 'o', 'r', 'e', 0, 0, 0, 1});

  FuzzStream stream(bytes);
  Apply(manners, stream);
  const tresult answer = host.Component()->setState(&stream);
  std::vector<unsigned char> after = host.TakeState();
  if (answer != kResultOk) {
    if (after != before) FuzzHost::Broken("a refused stream changed the state", static_cast<long>(answer));
    if (host.ControllerValues() != controllerBefore) FuzzHost::Broken("a refused stream changed the controller");
  } else {
    // Exactly one bank read, however the stream went on.
    FuzzStream parse(bytes);
    StateChunk bank;
    if (!Vst3BankStream::Read(&parse, 10, 7, bank)) FuzzHost::Broken("a stream that is no bank was accepted");
    if (parse.Position() != stream.Position()) {
      FuzzHost::Broken("setState read other than the bank's own bytes", stream.Position());
    }
  }

  if (mode & kControllerToo) {
    const std::vector<double> controllerNow = host.ControllerValues();
    FuzzStream again(bytes);
    Apply(manners, again);
    const tresult controllerAnswer = host.Controller()->setComponentState(&again);
    if (host.TakeState() != after) FuzzHost::Broken("setComponentState changed the processor's state");
    if (controllerAnswer != kResultOk && host.ControllerValues() != controllerNow) {
      FuzzHost::Broken("a refused stream changed the controller", static_cast<long>(controllerAnswer));
    }
  }

  host.CheckInvariants();
  host.ProcessAndCheck(512);
  return 0;
}

}  // namespace lumeta
