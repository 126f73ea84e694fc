// The component's state: the VST2 build's bank chunk, byte for byte; read
// back exactly, from where the host put the stream; and anything that is
// not such a chunk refused without a change.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/vst3/MemoryStream.h"
#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

constexpr int kBlock = 512;

std::string Vst2Bank(HostContext& host, AEffect* effect) {
  void* data = nullptr;
  VstIntPtr size = host.Dispatch(effect, effGetChunk, 0, 0, &data);
  if (size <= 0 || !data) {
    host.Fail("the VST2 build gave no bank chunk");
    return "";
  }
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The changes a host would send before any audio, as one flush.
void Send(Vst3Instance& instance, const std::vector<ParamChange>& changes) {
  FixedParameterChanges queues;
  for (const ParamChange& c : changes) queues.Queue(c.id)->Add(c.offset, c.value);
  instance.Flush(&queues);
}

void Apply(HostContext& host, AEffect* effect, const std::vector<ParamChange>& changes) {
  for (const ParamChange& c : changes) {
    if (c.id == kProgramParam) {
      host.Dispatch(effect, effSetProgram, 0, static_cast<VstIntPtr>(c.value * 9.0 + 0.5));
    } else {
      effect->setParameter(effect, static_cast<VstInt32>(c.id), static_cast<float>(c.value));
    }
  }
}

std::vector<ParamValue> ControllerValues(Vst3Instance& instance) {
  std::vector<ParamValue> values;
  for (ParamID id = 0; id < 7; ++id) values.push_back(instance.Controller()->getParamNormalized(id));
  return values;
}

void PutInt(std::string& bytes, std::size_t at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
}

const std::vector<std::vector<ParamChange>> kScenarios = {
    {},
    {{2, 0, 0.75f}, {0, 0, 0.25f}},
    {{kProgramParam, 0, 5 / 9.0}},
    {{kProgramParam, 0, 3 / 9.0}, {6, 0, 0.5f}, {1, 0, 0.2f}},
};

}  // namespace

// getState writes exactly what the VST2 build's effGetChunk gives for its
// bank, for the same values and program.
VST3_CHECK(Vst3StateIsTheVst2Bank, "vst3.state.bytes") {
  for (std::size_t s = 0; s < kScenarios.size(); ++s) {
    auto instance = host.Create();
    AEffect* effect = CreateVst2Reference(host, 44100.0f);
    if (!instance || !effect) return;
    if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
    Send(*instance, kScenarios[s]);
    Apply(host.Vst2(), effect, kScenarios[s]);
    std::string got = instance->State(), want = Vst2Bank(host.Vst2(), effect);
    if (got != want) {
      std::size_t at = 0;
      while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
      host.Fail("scenario %u: the state has %u bytes, the VST2 bank %u; they part at byte %u", static_cast<unsigned>(s),
                static_cast<unsigned>(got.size()), static_cast<unsigned>(want.size()), static_cast<unsigned>(at));
    }
    host.Vst2().Close(effect);
  }
  // A stream that will not take the bytes is a failed save, not a short one.
  auto instance = host.Create();
  if (!instance) return;
  std::size_t size = instance->State().size();
  MemoryStream full;
  full.LimitSize(static_cast<long long>(size) - 1);
  if (instance->Component()->getState(&full) == kResultOk) host.Fail("getState into a full stream answered kResultOk");
  if (instance->Component()->getState(nullptr) == kResultOk) host.Fail("getState(null) answered kResultOk");
}

// The bytes of one instance, given to another the way hosts restore (the
// saved program first, then the state), bring back the same state, and
// the values and sound the VST2 build has after effSetChunk of the same
// bytes; setComponentState brings the controller in line. The controller's
// own state is empty.
VST3_CHECK(Vst3StateRoundTrip, "vst3.state.roundTrip") {
  for (std::size_t s = 1; s < kScenarios.size(); ++s) {
    auto from = host.Create();
    if (!from || !from->Start(SymbolicSampleSizes::kSample64, 44100.0, kBlock)) return;
    Send(*from, kScenarios[s]);
    std::string bytes = from->State();
    std::vector<ParamChange> program;
    for (const ParamChange& c : kScenarios[s]) {
      if (c.id == kProgramParam) program.push_back(c);
    }
    auto to = host.Create();
    AEffect* effect = CreateVst2Reference(host, 44100.0f);
    if (!to || !effect || !to->Start(SymbolicSampleSizes::kSample64, 44100.0, kBlock)) return;
    Send(*to, program);
    Apply(host.Vst2(), effect, program);
    if (to->SetState(bytes) != kResultOk) {
      host.Fail("scenario %u: setState of getState's bytes was refused", static_cast<unsigned>(s));
      continue;
    }
    std::string copy = bytes;
    host.Vst2().Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), &copy[0]);
    if (to->State() != bytes) host.Fail("scenario %u: the state read back differs", static_cast<unsigned>(s));
    MemoryStream stream(bytes);
    if (to->Controller()->setComponentState(&stream) != kResultOk) {
      host.Fail("scenario %u: setComponentState was refused", static_cast<unsigned>(s));
    }
    std::vector<ParamValue> values = ControllerValues(*to);
    for (ParamID id = 0; id < 7; ++id) {
      if (static_cast<float>(values[id]) != effect->getParameter(effect, static_cast<VstInt32>(id))) {
        host.Fail("scenario %u: after setComponentState parameter %u reads %.9g, the VST2 build %.9g",
                  static_cast<unsigned>(s), id, values[id], effect->getParameter(effect, static_cast<VstInt32>(id)));
      }
    }
    std::vector<RenderBlock> blocks(4, RenderBlock{kBlock, {}});
    StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
    StereoSignal<double> got, want;
    if (!RenderVst3(host, *to, blocks, signal, got)) return;
    RenderVst2(effect, blocks, signal, want);
    int diff = FirstDifference(got, want);
    if (diff >= 0) {
      host.Fail("scenario %u: frame %d of the restored instance differs from the VST2 build's",
                static_cast<unsigned>(s), diff);
    }
    host.Vst2().Close(effect);
  }
  auto instance = host.Create();
  if (!instance) return;
  MemoryStream controllerState;
  if (instance->Controller()->getState(&controllerState) != kResultOk)
    host.Fail("the controller's getState was refused");
  if (!controllerState.Bytes().empty()) {
    host.Fail("the controller wrote %u bytes of its own", static_cast<unsigned>(controllerState.Bytes().size()));
  }
  if (instance->Controller()->setState(&controllerState) != kResultOk)
    host.Fail("the controller's setState was refused");
  if (instance->Controller()->setComponentState(nullptr) == kResultOk)
    host.Fail("setComponentState(null) answered kResultOk");
  if (instance->Component()->setState(nullptr) == kResultOk) host.Fail("setState(null) answered kResultOk");
}

// Hosts wrap the state in containers of their own: the stream starts
// where the host put it and goes on past our bytes. Both readers take
// exactly our bytes from there.
VST3_CHECK(Vst3StateReadsExactlyItsBytes, "vst3.state.exact") {
  auto from = host.Create();
  auto to = host.Create();
  if (!from || !to) return;
  if (!from->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
  Send(*from, kScenarios[3]);
  std::string bytes = from->State();
  const std::string prefix = "Comp container header ";
  const std::string suffix =
      std::string("Cont\0\0\0\0 and whatever the host keeps after it", 45) + std::string(4096, 'x');
  struct Reader {
    const char* what;
    bool component;
  };
  for (const Reader& reader : {Reader{"setState", true}, Reader{"setComponentState", false}}) {
    MemoryStream stream(prefix + bytes + suffix);
    stream.SetPosition(static_cast<long long>(prefix.size()));
    tresult answer =
        reader.component ? to->Component()->setState(&stream) : to->Controller()->setComponentState(&stream);
    if (answer != kResultOk) host.Fail("%s of a stream that goes on was refused", reader.what);
    if (stream.Position() != static_cast<long long>(prefix.size() + bytes.size())) {
      host.Fail("%s stopped at byte %lld of the stream, not after the state's %u bytes at %u", reader.what,
                stream.Position(), static_cast<unsigned>(bytes.size()), static_cast<unsigned>(prefix.size()));
    }
    if (stream.SoughtEnd()) host.Fail("%s moved relative to the stream's end", reader.what);
    if (stream.SoughtBack()) host.Fail("%s moved before where the host put the stream", reader.what);
    if (stream.ExtraReferences() != 0) host.Fail("%s kept the host's stream", reader.what);
  }
  if (to->State() != bytes) host.Fail("the state read from the longer stream differs");
}

// Short, corrupt, oversized and foreign streams answer kResultFalse and
// leave both the processor's state and the controller's values as they
// were.
VST3_CHECK(Vst3StateRefusesWhatIsNotOurs, "vst3.state.refused") {
  auto instance = host.Create();
  auto source = host.Create();
  if (!instance || !source) return;
  if (!source->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
  Send(*source, kScenarios[2]);
  std::string good = source->State();
  if (good.size() < 16) return;
  // What the refusals must leave alone: another scenario's state.
  if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
  Send(*instance, kScenarios[1]);
  instance->Stop();
  std::string before = instance->State();
  MemoryStream mirror(before);
  instance->Controller()->setComponentState(&mirror);
  std::vector<ParamValue> valuesBefore = ControllerValues(*instance);

  struct Case {
    std::string bytes;
    std::string what;
  };
  std::vector<Case> cases;
  for (std::size_t n = 0; n < good.size(); ++n)
    cases.push_back({good.substr(0, n), "cut to " + std::to_string(n) + " bytes"});
  std::string bad = good;
  PutInt(bad, 0, 0x70666675);
  cases.push_back({bad, "another tag"});
  for (std::int32_t version : {0, 1, 0x0000FFFF}) {
    bad = good;
    PutInt(bad, 4, version);
    cases.push_back({bad, "version " + std::to_string(version)});
  }
  // The first program's name length, then its flag, follow the header.
  for (std::int32_t length : {-1, -100000, 0x7FFFFFFF, 0x40000000}) {
    bad = good;
    PutInt(bad, 8, length);
    cases.push_back({bad, "a name length of " + std::to_string(length)});
  }
  {
    // A name of a million characters, all there: no state of ours is that
    // big, and taking it would let a file make the plug-in allocate at will.
    std::int32_t length = 0;
    std::memcpy(&length, good.data() + 8, 4);
    std::string huge = good.substr(0, 8);
    huge.append("\x40\x42\x0F\x00", 4);
    huge.append(1000000, 'n');
    huge.append(good.substr(12 + static_cast<std::size_t>(length)));
    cases.push_back({huge, "a name of a million characters"});
  }
  cases.push_back({std::string("CcnK\0\0\x02\x9C"
                               "FBCh\0\0\0\x01zJAu\0\0\0\x01\0\0\0\x0A",
                               28) +
                       std::string(700, '\0'),
                   "a VST2 bank file's bytes"});
  cases.push_back({"{\"plugin\": \"another\", \"values\": [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]}" + std::string(600, ' '),
                   "another plug-in's text"});
  cases.push_back({std::string(good.size(), '\xFF'), "all bits set"});
  for (const Case& c : cases) {
    MemoryStream stream(c.bytes);
    if (instance->Component()->setState(&stream) != kResultFalse)
      host.Fail("setState of %s was not refused", c.what.c_str());
    MemoryStream again(c.bytes);
    if (instance->Controller()->setComponentState(&again) != kResultFalse) {
      host.Fail("setComponentState of %s was not refused", c.what.c_str());
    }
    if (instance->State() != before) {
      host.Fail("setState of %s changed the state", c.what.c_str());
      before = instance->State();
    }
    if (ControllerValues(*instance) != valuesBefore) {
      host.Fail("setComponentState of %s changed the controller's values", c.what.c_str());
      valuesBefore = ControllerValues(*instance);
    }
  }
  // And the instance still takes a good state afterwards.
  if (instance->SetState(good) != kResultOk || instance->State() != good)
    host.Fail("a good state after the refusals failed");
}

}  // namespace lumeta
