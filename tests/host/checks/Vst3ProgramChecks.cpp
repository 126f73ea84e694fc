// The factory programs: one unit with one program list, and the program
// parameter, which the processor applies itself and reports back.

#include <cmath>
#include <string>
#include <vector>

#include "tests/host/vst3/SideBySide.h"
#include "tests/host/vst3/Utf16Text.h"
#include "tests/host/vst3/Vst3Host.h"
#include "tests/host/vst3/Vst3Instance.h"

namespace lumeta {

using namespace vst3;

namespace {

// The id the unit must point to and the list must carry; getProgramName is also asked with it, as
// the one list that exists.
constexpr ProgramListID kListId = 1;

// Asks for the name by index, which does not switch the program, so one effect can answer for all
// of them in turn.
std::string ProgramName(HostContext& host, AEffect* effect, int index) {
  char buffer[256] = {};
  host.Dispatch(effect, effGetProgramNameIndexed, index, 0, buffer);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

}  // namespace

VST3_CHECK(Vst3ProgramsUnitAndList, "vst3.programs.list") {
  auto instance = host.Create();
  AEffect* effect = host.Vst2().Create();
  if (!instance || !effect) return;
  host.Vst2().Dispatch(effect, effOpen);
  IUnitInfo* units = instance->Units();
  if (units->getUnitCount() != 1) host.Fail("%d units", units->getUnitCount());
  // The unit and the list must fit together: the root unit, which has no parent, names the list by
  // id, and the list found at index 0 must carry that same id.
  UnitInfo unit;
  if (units->getUnitInfo(0, unit) != kResultOk) {
    host.Fail("getUnitInfo(0) was refused");
  } else if (unit.id != kRootUnitId || unit.parentUnitId != kNoParentUnitId || unit.programListId != kListId ||
             Narrow(unit.name).empty()) {
    host.Fail("unit %d, parent %d, list %d, name '%s'", unit.id, unit.parentUnitId, unit.programListId,
              Narrow(unit.name).c_str());
  }
  // The indexes on both sides of the only valid one.
  if (units->getUnitInfo(1, unit) == kResultOk || units->getUnitInfo(-1, unit) == kResultOk) {
    host.Fail("getUnitInfo of a unit that is not there answered kResultOk");
  }
  if (units->getProgramListCount() != 1) host.Fail("%d program lists", units->getProgramListCount());
  ProgramListInfo list;
  if (units->getProgramListInfo(0, list) != kResultOk) {
    host.Fail("getProgramListInfo(0) was refused");
  } else if (list.id != kListId || list.programCount != kProgramCount || Narrow(list.name).empty()) {
    host.Fail("program list %d with %d programs, name '%s'", list.id, list.programCount, Narrow(list.name).c_str());
  }
  if (units->getProgramListInfo(1, list) == kResultOk) host.Fail("getProgramListInfo(1) answered kResultOk");
  for (int p = 0; p < kProgramCount; ++p) {
    String128 name;
    // As the buffer holds no terminator beforehand, a name that was never written or never ended
    // cannot match.
    for (char16& c : name) c = u'#';
    if (units->getProgramName(kListId, p, name) != kResultOk) {
      host.Fail("getProgramName(%d) was refused", p);
      continue;
    }
    std::string want = ProgramName(host.Vst2(), effect, p);
    if (Narrow(name) != want)
      host.Fail("program %d is '%s', the VST2 build's '%s'", p, Narrow(name).c_str(), want.c_str());
  }
  struct Refused {
    ProgramListID list;
    int32 index;
  };
  // Each pair is wrong in one half only: the real list with an index just outside 0..kProgramCount
  // - 1, then the list ids on either side of kListId with index 0, which the real list does have.
  for (const Refused& r : {Refused{kListId, -1}, Refused{kListId, kProgramCount}, Refused{0, 0}, Refused{2, 0}}) {
    String128 name;
    if (units->getProgramName(r.list, r.index, name) == kResultOk) {
      host.Fail("getProgramName(list %d, %d) answered kResultOk", r.list, r.index);
    }
  }
  if (units->getSelectedUnit() != kRootUnitId) host.Fail("the selected unit is %d", units->getSelectedUnit());
}

// The program parameter in a process call sets the seven values to the
// program's, reports them in the same call's output changes, and sounds as
// the VST2 build after effSetProgram.
VST3_CHECK(Vst3ProgramsChangeInProcess, "vst3.programs.change") {
  const int kBlock = 512;
  for (int p = 0; p < kProgramCount; ++p) {
    // A new instance and a new effect for every program, so no value or leftover sound carries
    // over from the program before.
    auto instance = host.Create();
    AEffect* effect = CreateVst2Reference(host, 44100.0f);
    if (!instance || !effect) return;
    if (!instance->Start(SymbolicSampleSizes::kSample32, 44100.0, kBlock)) return;
    // Away from the defaults first, so that every program changes something.
    std::vector<RenderBlock> blocks = {
        {kBlock, {{2, 0, 0.9f}, {6, 0, 0.1f}}}, {kBlock, {{kProgramParam, 0, p / 9.0}}}, {kBlock, {}}, {kBlock, {}}};
    StereoSignal<double> signal = TestSignal(TotalFrames(blocks));
    StereoSignal<float> got, want;
    // The VST2 side renders all four blocks before the VST3 side starts. No change follows the
    // program in block 1, so from here on the effect holds that program's values, and the loop
    // below can read them while the instance is still at block 1.
    RenderVst2(effect, blocks, signal, want);

    // The blocks are processed by hand because the output changes of one particular call have to
    // be examined.
    std::vector<float> l(kBlock), r(kBlock), ol(kBlock), orr(kBlock);
    float* in[] = {l.data(), r.data()};
    float* out[] = {ol.data(), orr.data()};
    got.left.clear();
    got.right.clear();
    int done = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (int i = 0; i < kBlock; ++i) {
        l[i] = static_cast<float>(signal.left[done + i]);
        r[i] = static_cast<float>(signal.right[done + i]);
      }
      // Both lists are new for each block; otherwise the program would be sent again, and old
      // reports would count for later blocks.
      FixedParameterChanges changes, reported;
      for (const ParamChange& c : blocks[b].changes) changes.Queue(c.id)->Add(c.offset, c.value);
      if (instance->Process32(in, out, kBlock, &changes, &reported) != kResultOk) {
        host.Fail("process was refused");
        return;
      }
      got.left.insert(got.left.end(), ol.begin(), ol.end());
      got.right.insert(got.right.end(), orr.begin(), orr.end());
      done += kBlock;
      // Only block 1 carries the program change, and the reports must come out of that same call.
      if (b != 1) continue;
      for (ParamID id = 0; id < 7; ++id) {
        const FixedParamValueQueue* queue = reported.Find(id);
        float vst2 = effect->getParameter(effect, static_cast<VstInt32>(id));
        // A queue without points counts as no report. Otherwise the last point decides, since it
        // is the value the block ends with; earlier points may differ.
        if (!queue || queue->Count() == 0) {
          host.Fail("program %d: parameter %u was not reported", p, id);
        } else if (static_cast<float>(queue->Value(queue->Count() - 1)) != vst2) {
          host.Fail("program %d: parameter %u was reported as %.9g, the VST2 build has %.9g", p, id,
                    queue->Value(queue->Count() - 1), vst2);
        }
      }
      const FixedParamValueQueue* program = reported.Find(kProgramParam);
      // The program parameter itself need not be reported, but if it is, its last value must be
      // exactly the one sent.
      if (program && program->Count() > 0 && program->Value(program->Count() - 1) != p / 9.0) {
        host.Fail("program %d: the program parameter was reported as another program", p);
      }
    }
    int diff = FirstDifference(got, want);
    // The result is a frame index, so 0 is already a difference and only a negative result means
    // the outputs agree.
    if (diff >= 0) host.Fail("program %d: frame %d differs from the VST2 build after effSetProgram", p, diff);
    // The new values must reach the host as output changes alone, without a restart request.
    if (!instance->Handler().Restarts().empty()) host.Fail("program %d: the plug-in asked the host for a restart", p);
    host.Vst2().Close(effect);
  }
}

}  // namespace lumeta
