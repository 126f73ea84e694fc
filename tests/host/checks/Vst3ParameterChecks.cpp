// The parameters as the controller describes them, compared with what the
// VST2 build answers for the same values, and the read-only Sweep output.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Utf16Text.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

using namespace ParameterFlags;

// The VST2 half of the comparisons. The effect writes its answer into the buffer, which starts as
// zeros, so an opcode that writes nothing gives an empty string. Opcodes such as
// effGetParamDisplay describe the value the effect holds at that moment, so callers set the
// parameter first.
std::string Vst2Text(HostContext& host, AEffect* effect, VstInt32 opcode, VstInt32 index) {
  char buffer[256] = {};
  host.Dispatch(effect, opcode, index, 0, buffer);
  // An answer that fills all 256 bytes loses its last character here, so that building the string
  // stops inside the buffer.
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

// The VST3 half: the value goes in with the question, so nothing has to be set on the controller
// first. A refusal comes back as "(refused)", which then shows up in the failure message as a text
// that differs. Callers that must tell a refusal from a real text pass answer.
std::string Vst3Text(IEditController* controller, ParamID id, ParamValue value, tresult* answer = nullptr) {
  String128 text;
  // Filling with '#' leaves no terminator behind, so a kResultOk that wrote nothing, or never
  // ended its text, cannot look like a proper answer.
  for (char16& c : text) c = u'#';
  tresult got = controller->getParamStringByValue(id, value, text);
  if (answer) *answer = got;
  return got == kResultOk ? Narrow(text) : std::string("(refused)");
}

// Both ends, values just inside them, and tenths that matter to a parameter with five steps: 0.2 *
// 5 is exactly a step, 0.1 * 5 = 0.5 lies halfway between two. They are floats because
// setParameter takes floats; widening one to ParamValue is exact, so both builds are asked about
// the same number.
const float kValues[] = {0.0f, 0.001f, 0.1f,  0.2f, 0.25f, 0.3f,   0.4f, 0.5f,
                         0.6f, 0.7f,   0.75f, 0.8f, 0.9f,  0.999f, 1.0f};

}  // namespace

VST3_CHECK(Vst3ParamsInfo, "vst3.params.info") {
  auto instance = host.Create();
  AEffect* effect = host.Vst2().Create();
  if (!instance || !effect) return;
  host.Vst2().Dispatch(effect, effOpen);
  IEditController* controller = instance->Controller();
  // A wrong count ends the check, since the loop below asks for every index up to
  // kVst3ParameterCount - 1 and reads kWant at the same index.
  if (controller->getParameterCount() != kVst3ParameterCount) {
    host.Fail("%d parameters, not %d", controller->getParameterCount(), kVst3ParameterCount);
    return;
  }
  // What the controller must answer for one index. A null title means the name is taken from the
  // VST2 effect. A stepCount of 0 is a continuous parameter and n means n + 1 values, so 5 gives
  // six choices and 9 gives ten programs.
  struct Want {
    const char* title;
    int32 stepCount;
    int32 flags;
  };
  const Want kWant[] = {
      {nullptr, 0, kCanAutomate}, {nullptr, 5, kCanAutomate | kIsList},
      {nullptr, 0, kCanAutomate}, {nullptr, 0, kCanAutomate},
      {nullptr, 0, kCanAutomate}, {nullptr, 0, kCanAutomate},
      {nullptr, 0, kCanAutomate}, {"Program", 9, kIsProgramChange | kIsList},
      {"Sweep", 0, kIsReadOnly},
  };
  for (int32 i = 0; i < kVst3ParameterCount; ++i) {
    ParameterInfo info;
    // A field the controller leaves unwritten keeps the 0x5A pattern instead of a zero that could
    // pass for a right answer, as it would for stepCount or a flag that must be absent.
    std::memset(&info, 0x5A, sizeof info);
    if (controller->getParameterInfo(i, info) != kResultOk) {
      host.Fail("getParameterInfo(%d) was refused", i);
      continue;
    }
    std::string want = kWant[i].title ? kWant[i].title : Vst2Text(host.Vst2(), effect, effGetParamName, i);
    // The id has to equal the index: the other checks use one number both as the VST3 id and as
    // the VST2 parameter index.
    if (info.id != static_cast<ParamID>(i)) host.Fail("parameter %d has id %u", i, info.id);
    if (Narrow(info.title) != want)
      host.Fail("parameter %d is titled '%s', not '%s'", i, Narrow(info.title).c_str(), want.c_str());
    if (info.stepCount != kWant[i].stepCount) host.Fail("parameter %d has %d steps", i, info.stepCount);
    // kIsHidden and the like are the binding's to add; what must be there
    // and what must not is fixed.
    int32 must = kWant[i].flags;
    // Of the five flags named here, those not required are forbidden. For Program, must is
    // kIsProgramChange | kIsList, which leaves kCanAutomate, kIsReadOnly and kIsBypass in mustNot.
    int32 mustNot = (kCanAutomate | kIsReadOnly | kIsList | kIsProgramChange | kIsBypass) & ~must;
    if ((info.flags & must) != must || (info.flags & mustNot) != 0)
      host.Fail("parameter %d has flags 0x%X", i, info.flags);
    if (info.unitId != kRootUnitId) host.Fail("parameter %d is in unit %d", i, info.unitId);
    // Only the first seven exist as VST2 parameters. Nothing has been set on the effect yet, so
    // getParameter still gives its starting value.
    if (i < 7) {
      float vst2 = effect->getParameter(effect, i);
      // The VST2 value is a float, so the double is narrowed before comparing: 0.1 and 0.1f differ
      // as doubles but are equal as floats.
      if (static_cast<float>(info.defaultNormalizedValue) != vst2) {
        host.Fail("parameter %d's default is %.9g, the VST2 build's %.9g", i, info.defaultNormalizedValue, vst2);
      }
    } else if (!(info.defaultNormalizedValue >= 0.0 && info.defaultNormalizedValue <= 1.0)) {
      host.Fail("parameter %d's default %g is outside 0..1", i, info.defaultNormalizedValue);
    }
  }
  // One index just below the range, one just above it and one far beyond.
  for (int32 index : {-1, kVst3ParameterCount, 1000}) {
    ParameterInfo info;
    if (controller->getParameterInfo(index, info) == kResultOk)
      host.Fail("getParameterInfo(%d) answered kResultOk", index);
  }
}

// Looks at the values a new controller holds, where Vst3ParamsInfo looks at the defaults it
// declares. Both must match an effect that was opened and then left alone.
VST3_CHECK(Vst3ParamsDefaults, "vst3.params.defaults") {
  auto instance = host.Create();
  AEffect* effect = host.Vst2().Create();
  if (!instance || !effect) return;
  host.Vst2().Dispatch(effect, effOpen);
  for (ParamID id = 0; id < 7; ++id) {
    ParamValue got = instance->Controller()->getParamNormalized(id);
    if (static_cast<float>(got) != effect->getParameter(effect, static_cast<VstInt32>(id))) {
      host.Fail("parameter %u starts at %.9g, the VST2 build's at %.9g", id, got,
                effect->getParameter(effect, static_cast<VstInt32>(id)));
    }
  }
  // Program p sits at p / 9, so the first program is exactly 0.0 and needs no tolerance.
  if (instance->Controller()->getParamNormalized(kProgramParam) != 0.0) host.Fail("the program does not start at 0");
}

// getParamStringByValue is the VST2 build's display of the same value.
// The name of Stages step n (0..5): n + 1 sections.
static std::string SectionsName(int step) {
  const int sections = step + 1;
  return std::to_string(sections) + (sections == 1 ? " section" : " sections");
}

VST3_CHECK(Vst3ParamsDisplayTexts, "vst3.params.texts") {
  auto instance = host.Create();
  AEffect* effect = host.Vst2().Create();
  if (!instance || !effect) return;
  host.Vst2().Dispatch(effect, effOpen);
  for (ParamID id = 0; id < 7; ++id) {
    for (float v : kValues) {
      // The effect can only display what it holds, so each value is set before its text is asked
      // for; the controller is handed the same v directly.
      effect->setParameter(effect, static_cast<VstInt32>(id), v);
      std::string want = Vst2Text(host.Vst2(), effect, effGetParamDisplay, static_cast<VstInt32>(id));
      // Stages is a list whose steps are named by their number of sections,
      // where the VST2 build shows the step's number.
      if (id == 1) want = SectionsName(std::atoi(want.c_str()));
      std::string got = Vst3Text(instance->Controller(), id, v);
      if (got != want)
        host.Fail("parameter %u at %.9g reads '%s', the VST2 build '%s'", id, v, got.c_str(), want.c_str());
    }
  }
  // The texts do not depend on, or change, the value the controller holds.
  ParamValue before = instance->Controller()->getParamNormalized(2);
  Vst3Text(instance->Controller(), 2, 0.9);
  if (instance->Controller()->getParamNormalized(2) != before) host.Fail("getParamStringByValue changed the value");
  // These two have no VST2 parameter to compare with, so it is enough that some text comes back.
  for (ParamID id : {kProgramParam, kSweepParam}) {
    tresult answer = kResultFalse;
    std::string text = Vst3Text(instance->Controller(), id, 0.5, &answer);
    // Testing the text alone would not do, because a refusal returns "(refused)", which is not
    // empty.
    if (answer != kResultOk || text.empty()) host.Fail("parameter %u has no text", id);
  }
  struct Refused {
    ParamID id;
    const char* what;
  };
  for (const Refused& r : {Refused{9, "id 9"}, Refused{kNoParamId, "kNoParamId"}, Refused{0x7FFFFFFF, "the last id"}}) {
    tresult answer = kResultOk;
    Vst3Text(instance->Controller(), r.id, 0.5, &answer);
    if (answer == kResultOk) host.Fail("getParamStringByValue for %s answered kResultOk", r.what);
  }
  if (instance->Controller()->getParamStringByValue(0, 0.5, nullptr) == kResultOk) {
    host.Fail("getParamStringByValue into null answered kResultOk");
  }
}

// getParamValueByString follows the VST2 build's effString2Parameter: the
// value it gives is the one the VST2 build takes from the same text.
VST3_CHECK(Vst3ParamsTextToValue, "vst3.params.parse") {
  auto instance = host.Create();
  AEffect* effect = host.Vst2().Create();
  if (!instance || !effect) return;
  host.Vst2().Dispatch(effect, effOpen);
  // Whole and fractional numbers, negative and very large ones, and spaces on either side. With
  // the 7 * 15 display texts added below there are 124 texts, and each is tried on all seven
  // parameters, including those whose display never produced it.
  std::vector<std::string> texts = {"0",   "1",    "2",     "3",  "5",    "6",   "50", "0.5", "12.5", "100",
                                    "440", "1000", "20000", "-3", "-100", "1e9", " 7", "7 ",  "3.5"};
  // And every display text the VST2 build shows, which must come back.
  for (ParamID id = 0; id < 7; ++id) {
    for (float v : kValues) {
      effect->setParameter(effect, static_cast<VstInt32>(id), v);
      texts.push_back(Vst2Text(host.Vst2(), effect, effGetParamDisplay, static_cast<VstInt32>(id)));
    }
  }
  for (ParamID id = 0; id < 7; ++id) {
    for (const std::string& text : texts) {
      // Every text starts from 0.5, so one that the effect ignores reads back as 0.5 and not as
      // the result of the text before it.
      effect->setParameter(effect, static_cast<VstInt32>(id), 0.5f);
      // The opcode takes a writable pointer, so it gets a copy; the original is needed again for
      // the next parameter.
      std::string copy = text;
      host.Vst2().Dispatch(effect, effString2Parameter, static_cast<VstInt32>(id), 0, &copy[0]);
      float want = effect->getParameter(effect, static_cast<VstInt32>(id));
      std::u16string wide = Widen(text);
      // -1.0 is outside 0..1, so an answer of kResultOk that stored nothing is caught by the
      // comparison.
      ParamValue got = -1.0;
      tresult answer = instance->Controller()->getParamValueByString(id, &wide[0], got);
      if (answer != kResultOk) {
        host.Fail("parameter %u: '%s' was refused", id, text.c_str());
      } else if (static_cast<float>(got) != want) {
        host.Fail("parameter %u: '%s' gives %.9g, the VST2 build %.9g", id, text.c_str(), got, want);
      }
    }
  }
  // Text that is no number is refused or taken as the VST2 build takes it.
  for (const char* text : {"", "abc", "--", "."}) {
    for (ParamID id = 0; id < 7; ++id) {
      effect->setParameter(effect, static_cast<VstInt32>(id), 0.5f);
      std::string copy = text;
      // Gives the empty text one character of its own, so that &copy[0] points at an element of
      // the string.
      copy.push_back('\0');
      host.Vst2().Dispatch(effect, effString2Parameter, static_cast<VstInt32>(id), 0, &copy[0]);
      float want = effect->getParameter(effect, static_cast<VstInt32>(id));
      std::u16string wide = Widen(text);
      ParamValue got = -1.0;
      tresult answer = instance->Controller()->getParamValueByString(id, &wide[0], got);
      // A refusal passes here, unlike in the loop above; only an accepted text with another value
      // than the VST2 build's fails.
      if (answer == kResultOk && static_cast<float>(got) != want) {
        host.Fail("parameter %u: '%s' gives %.9g, the VST2 build %.9g", id, text, got, want);
      }
    }
  }
  // The step names of Stages read back as their steps.
  for (int step = 0; step <= 5; ++step) {
    std::u16string wide = Widen(SectionsName(step));
    ParamValue got = -1.0;
    // The name counts one higher than the step: "3 sections" must give step 2, which is 2 / 5.0 =
    // 0.4, although a plain "3" is how the VST2 build displays step 3.
    if (instance->Controller()->getParamValueByString(1, &wide[0], got) != kResultOk || got != step / 5.0) {
      host.Fail("Stages: '%s' gives %.9g, not step %d", SectionsName(step).c_str(), got, step);
    }
  }
  ParamValue value = 0.0;
  std::u16string one = u"1";
  // Each of these two calls has one thing wrong, a null text for a known id or a good text for an
  // unknown id, so the refusal can only be due to that.
  if (instance->Controller()->getParamValueByString(0, nullptr, value) == kResultOk) host.Fail("null text was taken");
  if (instance->Controller()->getParamValueByString(42, &one[0], value) == kResultOk) host.Fail("id 42 took a text");
  // Plain and normalized values convert back and forth.
  for (ParamID id = 0; id < 7; ++id) {
    for (float v : kValues) {
      ParamValue plain = instance->Controller()->normalizedParamToPlain(id, v);
      ParamValue back = instance->Controller()->plainParamToNormalized(id, plain);
      // Stages is left out because a value between two steps need not survive the trip: 0.25 lies
      // between the steps 0.2 and 0.4.
      if (std::fabs(back - v) > 1e-9 && id != 1) host.Fail("parameter %u: %.9g -> %g -> %.9g", id, v, plain, back);
    }
  }
}

// The controller's values are the host's view: setting one changes what
// the controller answers, asks the host nothing, and leaves the sound to
// the queues.
VST3_CHECK(Vst3ParamsControllerValuesLeaveTheSound, "vst3.params.controllerOnly") {
  auto instance = host.Create();
  if (!instance) return;
  IEditController* controller = instance->Controller();
  const float kSet[] = {0.0f, 1.0f, 0.25f, 0.9f, 0.1f, 0.8f, 0.3f};
  for (ParamID id = 0; id < 7; ++id) {
    if (controller->setParamNormalized(id, kSet[id]) != kResultOk) host.Fail("setParamNormalized(%u) was refused", id);
    // Exact equality is fair because the float widens to ParamValue without loss. Stages, the
    // stepped parameter, is left out.
    if (controller->getParamNormalized(id) != static_cast<ParamValue>(kSet[id]) && id != 1) {
      host.Fail("parameter %u reads %.9g after setParamNormalized(%.9g)", id, controller->getParamNormalized(id),
                kSet[id]);
    }
  }
  if (controller->setParamNormalized(99, 0.5) == kResultOk) host.Fail("setParamNormalized(99) answered kResultOk");
  if (!instance->Handler().Edits().empty())
    host.Fail("setParamNormalized reported %u edits to the host",
              static_cast<unsigned>(instance->Handler().Edits().size()));
  // Processing starts only after the values are set, so a processor that took them from the
  // controller would already use them in the first block.
  if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, 512)) return;
  AEffect* effect = CreateVst2Reference(host, 44100.0f);
  if (!effect) return;
  // Four blocks without any change, 2048 frames. The reference effect stays at its defaults, so
  // the two outputs agree only if none of kSet reached the processor.
  std::vector<RenderBlock> blocks(4, RenderBlock{512, {}});
  StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
  StereoSignal<float> got, want;
  if (!RenderVst3(host, *instance, blocks, signal, got)) return;
  RenderVst2(effect, blocks, signal, want);
  if (FirstDifference(got, want) >= 0) host.Fail("values set on the controller changed the sound");
}

// Sweep reports where the swept frequency is, block by block, through the
// output changes; without them the plug-in just runs.
VST3_CHECK(Vst3ParamsSweepIsReported, "vst3.params.sweep") {
  auto instance = host.Create();
  if (!instance) return;
  const int kBlock = 512;
  if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
  std::vector<float> l(kBlock, 0.1f), r(kBlock, -0.1f), ol(kBlock), orr(kBlock);
  float* in[] = {l.data(), r.data()};
  float* out[] = {ol.data(), orr.data()};
  int reported = 0;
  std::vector<ParamValue> seen;
  FixedParameterChanges fast;
  fast.Queue(5)->Add(0, 1.0);  // the fastest sweep, so that every block moves
  for (int b = 0; b < 40; ++b) {
    // New for every call, so the queues counted below belong to this block alone.
    FixedParameterChanges changes;
    // The speed is sent in the first round only; later rounds pass null and count on the processor
    // keeping it.
    if (instance->Process32(in, out, kBlock, b == 0 ? &fast : nullptr, &changes) != kResultOk) {
      host.Fail("process was refused");
      return;
    }
    for (int q = 0; q < changes.Count(); ++q) {
      IParamValueQueue* queue = changes.getParameterData(q);
      if (queue->getParameterId() != kSweepParam) continue;
      // Counts queues and not points, so a block that reports several points in one queue still
      // counts once.
      ++reported;
      const FixedParamValueQueue& points = changes.At(q);
      for (int p = 0; p < points.Count(); ++p) {
        const ParamValue value = points.Value(p);
        const int32 offset = points.Offset(p);
        // Written as a negated range so that a NaN, for which both comparisons are false, fails
        // too. Offsets run from 0 to 511.
        if (!(value >= 0.0 && value <= 1.0) || offset < 0 || offset >= kBlock) {
          host.Fail("Sweep reported %g at offset %d", value, offset);
        }
        seen.push_back(value);
      }
    }
    // Each round ends with a second block that has no change lists at all, so 80 blocks run but
    // only 40 can report.
    if (instance->Process32(in, out, kBlock, nullptr, nullptr) != kResultOk)
      host.Fail("process without changes failed");
  }
  if (reported < 10) host.Fail("Sweep was reported in %d of 40 blocks of a fast sweep", reported);
  bool moved = false;
  // One value unlike the first is enough. With nothing seen the loop body never runs, so front()
  // is not called on an empty vector and moved stays false.
  for (ParamValue v : seen) moved = moved || v != seen.front();
  if (!moved) host.Fail("the reported Sweep never moved");
}

}  // namespace lumeta
