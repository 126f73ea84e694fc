// lumeta-realtime-bench: how well a shipped plug-in library keeps a host's
// audio thread on time while a second thread makes the requests a host's
// UI thread makes.
//
//   lumeta-realtime-bench [--seconds N] [--scenario NAME] PLUGIN
//
// One instance is created through VSTPluginMain and switched on at 48 kHz
// with blocks of 64 frames. For each run an audio thread, at real-time
// priority where the system grants it, calls processReplacing with 64
// stereo frames on a grid of absolute deadlines 1333.3 us apart (64 frames
// at 48 kHz) and times every call. A late call costs the periods it
// overran, as a host's device would drop them, so fewer audio calls than
// periods means missed periods. Meanwhile a UI thread does the scenario's
// work on the same instance, either every 10 ms ("10ms") or back to back
// ("b2b"), timing each single request:
//   idle       nothing (one run, pace "-")
//   editor     effEditOpen in a top-level window of the program's own,
//              3 x effEditIdle, effEditClose
//   chunks     effGetChunk bank and program, effSetChunk with copies of both
//   programs   effSetProgram 0..9 in turn, effGetProgramName
//   rates      effSetSampleRate 44100 / 48000 inside effMainsChanged 0 / 1
//   blocks     effSetBlockSize 4096 / 64 (once 65536) inside effMainsChanged
//   texts      effGetParamName/Label/Display and effString2Parameter with
//              the display text, for every parameter
//   params     setParameter and getParameter of every parameter
//   instances  VSTPluginMain, effOpen and effClose of a second instance
// The instance's state is put back between runs, so that every run starts
// from the same settings.
//
// Lines starting with "result" are for scripts (times in microseconds):
//   result <scenario> <pace> <audio calls> <calls over 1.333 ms>
//          <worst audio call> <mean audio call> <UI requests>
//          <longest UI request> <mean UI request>
// A benchmark, not a test: it exits 0 whatever it measures, 1 when the
// library cannot be loaded or gives no instance, 2 on a bad command line.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/realtime/ParentWindow.h"
#include "bench/realtime/Platform.h"
#include "tools/loader/PluginLibrary.h"
#include "vst/VstAbi.h"

namespace lumeta {

namespace {

constexpr int kFrames = 64;
constexpr int kRate = 48000;
// 64 frames at 48 kHz is 4/3 ms; deadlines are k * 4000000 / 3 ns from the
// start, exact in integers, so the grid never drifts.
constexpr std::int64_t kPeriodNumerator = 4000000;
constexpr std::int64_t kPeriodDenominator = 3;
constexpr std::int64_t kPeriodNs = kPeriodNumerator / kPeriodDenominator;
constexpr int kRing = 4096;      // frames of input the audio calls walk through
constexpr int kPaceMs = 10;      // the "every 10 ms" pause between UI actions
constexpr int kTextBytes = 256;  // hosts give text buffers far larger than the 8 characters asked for
constexpr int kProgramsCycled = 10;

// What the host tells the plug-in it runs at; the rates and blocks
// scenarios change it while the audio thread may ask.
std::atomic<int> gHostRate{kRate};
std::atomic<int> gHostBlock{kFrames};

void CopyText(void* ptr, const char* text, std::size_t capacity) {
  if (!ptr) return;
  char* out = static_cast<char*>(ptr);
  std::strncpy(out, text, capacity - 1);
  out[capacity - 1] = '\0';
}

// A host callback that keeps nothing: the plug-in may call it from both
// threads at once, and a log growing under the audio thread would be
// measured with the plug-in.
VstIntPtr VST_CALL BenchHostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetSampleRate:
      return gHostRate.load(std::memory_order_relaxed);
    case audioMasterGetBlockSize:
      return gHostBlock.load(std::memory_order_relaxed);
    case audioMasterGetVendorString:
      CopyText(ptr, "Lumeta", kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyText(ptr, "lumeta-realtime-bench", kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return 1;
    default:
      return 0;
  }
}

struct CallStats {
  long long calls = 0;
  long long over = 0;  // calls longer than one period
  std::int64_t worstNs = 0;
  double totalNs = 0.0;

  void Add(std::int64_t ns) {
    ++calls;
    if (ns > kPeriodNs) ++over;
    if (ns > worstNs) worstNs = ns;
    totalNs += static_cast<double>(ns);
  }
  double WorstUs() const { return static_cast<double>(worstNs) / 1000.0; }
  double MeanUs() const { return calls ? totalNs / static_cast<double>(calls) / 1000.0 : 0.0; }
};

enum class Pace { None, Every10Ms, BackToBack };

const char* PaceName(Pace pace) {
  switch (pace) {
    case Pace::Every10Ms:
      return "10ms";
    case Pace::BackToBack:
      return "b2b";
    default:
      return "-";
  }
}

// Noise at half scale: never silent, never denormal.
std::vector<float> Noise(unsigned seed) {
  std::vector<float> v(kRing);
  std::uint32_t s = seed;
  for (float& x : v) {
    s = s * 1664525u + 1013904223u;  // Numerical Recipes' LCG
    x = static_cast<float>(static_cast<double>(s >> 8) / 16777216.0 - 0.5);
  }
  return v;
}

struct AudioRun {
  AEffect* effect = nullptr;
  const std::vector<float>* left = nullptr;
  const std::vector<float>* right = nullptr;
  std::atomic<bool> stop{false};
  std::atomic<bool> started{false};
  // Set while the UI thread does the scenario's work; calls are counted
  // only then.
  std::atomic<bool> measuring{false};
  bool realtime = false;
  std::string priority;
  CallStats stats;
};

void AudioMain(void* argument) {
  AudioRun& run = *static_cast<AudioRun*>(argument);
  run.realtime = RaiseToRealtime(run.priority);
  std::vector<float> outLeft(kFrames), outRight(kFrames);
  AEffect* effect = run.effect;
  int offset = 0;
  const std::int64_t start = NowNs();
  std::int64_t period = 0;
  while (!run.stop.load(std::memory_order_acquire)) {
    float* inputs[] = {const_cast<float*>(run.left->data()) + offset, const_cast<float*>(run.right->data()) + offset};
    float* outputs[] = {outLeft.data(), outRight.data()};
    const std::int64_t before = NowNs();
    effect->processReplacing(effect, inputs, outputs, kFrames);
    const std::int64_t after = NowNs();
    if (run.measuring.load(std::memory_order_relaxed)) run.stats.Add(after - before);
    run.started.store(true, std::memory_order_release);
    offset = (offset + kFrames) % kRing;
    ++period;
    std::int64_t deadline = start + period * kPeriodNumerator / kPeriodDenominator;
    if (deadline <= after) {
      period = (after - start) * kPeriodDenominator / kPeriodNumerator + 1;
      deadline = start + period * kPeriodNumerator / kPeriodDenominator;
    }
    SleepUntilNs(deadline);
  }
}

// What the UI thread works with; only it touches this during a run.
struct UiContext {
  AEffect* effect = nullptr;
  PluginEntry entry = nullptr;
  ParentWindow* parent = nullptr;
  CallStats stats;
  long long step = 0;  // actions done so far
  long long refused = 0;
  const char* firstRefusal = nullptr;
  std::vector<char> bank, program;
  char text[4][kTextBytes];
};

void Refused(UiContext& c, const char* what) {
  if (!c.refused++) c.firstRefusal = what;
}

template <typename Call>
VstIntPtr Timed(UiContext& c, Call call) {
  const std::int64_t before = NowNs();
  const VstIntPtr result = call();
  c.stats.Add(NowNs() - before);
  return result;
}

VstIntPtr Request(UiContext& c, AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                  void* ptr = nullptr, float opt = 0.0f) {
  return Timed(c, [&] { return effect->dispatcher(effect, opcode, index, value, ptr, opt); });
}

// --scale: the factor the host's content-scale hint gives before each
// opening, so that the editor opens (and first decodes) at that scale.
float gScaleHint = 0.0f;

void EditorAction(UiContext& c) {
  if (gScaleHint > 0.0f) Request(c, c.effect, effVendorSpecific, 0x50726553, 0x41654373, nullptr, gScaleHint);
  if (Request(c, c.effect, effEditOpen, 0, c.parent->OpenValue(), c.parent->Handle()) != 1) {
    Refused(c, "effEditOpen did not answer 1");
    return;
  }
  for (int i = 0; i < 3; ++i) Request(c, c.effect, effEditIdle);
  Request(c, c.effect, effEditClose);
}

// The host keeps its own copy, as it does when it saves a project, and
// hands that back.
void CopyChunk(UiContext& c, int index, std::vector<char>& copy) {
  void* data = nullptr;
  const VstIntPtr size = Request(c, c.effect, effGetChunk, index, 0, &data);
  if (size <= 0 || !data) {
    Refused(c, index ? "effGetChunk gave no program chunk" : "effGetChunk gave no bank chunk");
    copy.clear();
    return;
  }
  const char* bytes = static_cast<const char*>(data);
  copy.assign(bytes, bytes + size);
}

void ChunksAction(UiContext& c) {
  CopyChunk(c, 0, c.bank);
  CopyChunk(c, 1, c.program);
  if (!c.bank.empty()) {
    Request(c, c.effect, effSetChunk, 0, static_cast<VstIntPtr>(c.bank.size()), c.bank.data());
  }
  if (!c.program.empty()) {
    Request(c, c.effect, effSetChunk, 1, static_cast<VstIntPtr>(c.program.size()), c.program.data());
  }
}

void ProgramsAction(UiContext& c) {
  const int programs = c.effect->numPrograms < kProgramsCycled ? c.effect->numPrograms : kProgramsCycled;
  const VstIntPtr program = programs > 0 ? static_cast<VstIntPtr>(c.step % programs) : 0;
  Request(c, c.effect, effSetProgram, 0, program);
  c.text[0][0] = '\0';
  Request(c, c.effect, effGetProgramName, 0, 0, c.text[0]);
}

// Hosts switch a plug-in off around a change of rate or block size.
template <typename Change>
void WhileOff(UiContext& c, Change change) {
  Request(c, c.effect, effMainsChanged, 0, 0);
  change();
  Request(c, c.effect, effMainsChanged, 0, 1);
}

void RatesAction(UiContext& c) {
  const int rate = c.step % 2 ? 48000 : 44100;
  gHostRate.store(rate, std::memory_order_relaxed);
  WhileOff(c, [&] { Request(c, c.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate)); });
}

// 4096, 65536, 4096, 64, 4096, 64, ...: the one 65536 is the largest
// block a host commonly offers, the rest the common extremes.
void BlocksAction(UiContext& c) {
  const int block = c.step == 1 ? 65536 : (c.step % 2 ? 64 : 4096);
  gHostBlock.store(block, std::memory_order_relaxed);
  WhileOff(c, [&] { Request(c, c.effect, effSetBlockSize, 0, block); });
}

void TextsAction(UiContext& c) {
  for (int i = 0; i < c.effect->numParams; ++i) {
    for (char* t : c.text) t[0] = '\0';
    Request(c, c.effect, effGetParamName, i, 0, c.text[0]);
    Request(c, c.effect, effGetParamLabel, i, 0, c.text[1]);
    Request(c, c.effect, effGetParamDisplay, i, 0, c.text[2]);
    std::memcpy(c.text[3], c.text[2], kTextBytes);
    Request(c, c.effect, effString2Parameter, i, 0, c.text[3]);
  }
}

// Values that differ from one action and one parameter to the next and
// cover 0..1, both ends included.
float VaryingValue(long long step, int index) { return static_cast<float>((step * 37 + index * 11) % 101) / 100.0f; }

void ParamsAction(UiContext& c) {
  AEffect* e = c.effect;
  for (int i = 0; i < e->numParams; ++i) {
    const float value = VaryingValue(c.step, i);
    Timed(c, [&] {
      e->setParameter(e, i, value);
      return VstIntPtr(0);
    });
    Timed(c, [&] { return static_cast<VstIntPtr>(e->getParameter(e, i) * 1000.0f); });
  }
}

void InstancesAction(UiContext& c) {
  AEffect* other = nullptr;
  Timed(c, [&] {
    other = c.entry(&BenchHostCallback);
    return VstIntPtr(0);
  });
  if (!other || !other->dispatcher) {
    Refused(c, "VSTPluginMain gave no second instance");
    return;
  }
  Request(c, other, effOpen);
  Request(c, other, effClose);
}

struct Scenario {
  const char* name;
  void (*action)(UiContext&);  // null: the UI thread does nothing
  bool editor;
};

const Scenario kScenarios[] = {
    {"idle", nullptr, false},
    {"editor", &EditorAction, true},
    {"chunks", &ChunksAction, false},
    {"programs", &ProgramsAction, false},
    {"rates", &RatesAction, false},
    {"blocks", &BlocksAction, false},
    {"texts", &TextsAction, false},
    {"params", &ParamsAction, false},
    {"instances", &InstancesAction, false},
};

struct UiRun {
  const Scenario* scenario = nullptr;
  Pace pace = Pace::None;
  int width = 0, height = 0;  // the editor's, for the parent window
  std::atomic<bool> stop{false};
  // Making and destroying the parent window is the host's business, not a
  // request, so the run is measured from ready to finished only.
  std::atomic<bool> ready{false};
  std::atomic<bool> go{false};
  std::atomic<bool> finished{false};
  std::string skipped;  // why the run could not do its work
  UiContext context;
};

void UiMain(void* argument) {
  UiRun& run = *static_cast<UiRun*>(argument);
  UiContext& c = run.context;
  std::unique_ptr<ParentWindow> parent;
  if (run.scenario->editor) {
    parent = ParentWindow::Create(run.width, run.height, run.skipped);
    if (!parent) {
      run.finished.store(true, std::memory_order_release);
      return;
    }
    c.parent = parent.get();
  }
  run.ready.store(true, std::memory_order_release);
  while (!run.go.load(std::memory_order_acquire)) SleepMs(1);
  while (!run.stop.load(std::memory_order_acquire)) {
    run.scenario->action(c);
    ++c.step;
    if (run.pace == Pace::Every10Ms) {
      if (parent) {
        parent->PumpFor(kPaceMs);
      } else {
        SleepMs(kPaceMs);
      }
    } else if (parent) {
      parent->Pump();
    }
  }
  run.finished.store(true, std::memory_order_release);
}

struct Row {
  const char* scenario;
  Pace pace;
  CallStats audio, ui;
};

// The audio instance and what is needed to put it back after each run.
class Bench {
 public:
  Bench(AEffect* effect, PluginEntry entry) : effect_(effect), entry_(entry), left_(Noise(1)), right_(Noise(2)) {}

  void Start() {
    Dispatch(effOpen);
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    Dispatch(effSetBlockSize, 0, kFrames);
    Dispatch(effMainsChanged, 0, 1);
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effGetChunk, 0, 0, &data);
    if (size > 0 && data) initialBank_.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    // The first calls touch memory and caches for the first time.
    std::vector<float> outLeft(kFrames), outRight(kFrames);
    for (int i = 0; i < 200; ++i) {
      const int offset = i * kFrames % kRing;
      float* inputs[] = {left_.data() + offset, right_.data() + offset};
      float* outputs[] = {outLeft.data(), outRight.data()};
      effect_->processReplacing(effect_, inputs, outputs, kFrames);
    }
  }

  void Finish() {
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effClose);
  }

  // The editor's size, or false when the library has none to open.
  bool EditorSize(int& width, int& height, std::string& why) {
    if (!(effect_->flags & effFlagsHasEditor)) {
      why = "the library has no editor";
      return false;
    }
    ERect* rect = nullptr;
    if (Dispatch(effEditGetRect, 0, 0, &rect) != 1 || !rect || rect->right <= rect->left || rect->bottom <= rect->top) {
      why = "effEditGetRect gave no size";
      return false;
    }
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
  }

  // Runs one scenario at one pace; false, with a note, when it could not.
  bool Run(const Scenario& scenario, Pace pace, std::int64_t durationNs, int width, int height, Row& row,
           std::string& priority, std::vector<std::string>& notes) {
    const std::string label = std::string(scenario.name) + " " + PaceName(pace);
    AudioRun audio;
    audio.effect = effect_;
    audio.left = &left_;
    audio.right = &right_;
    UiRun ui;
    ui.scenario = &scenario;
    ui.pace = pace;
    ui.width = width;
    ui.height = height;
    ui.context.effect = effect_;
    ui.context.entry = entry_;

    BenchThread* audioThread = StartBenchThread(&AudioMain, &audio);
    if (!audioThread) {
      notes.push_back(label + ": the audio thread could not be started");
      return false;
    }
    while (!audio.started.load(std::memory_order_acquire)) SleepMs(1);
    BenchThread* uiThread = nullptr;
    if (scenario.action) {
      uiThread = StartBenchThread(&UiMain, &ui);
      if (!uiThread) notes.push_back(label + ": the UI thread could not be started");
    }
    if (uiThread) {
      while (!ui.ready.load(std::memory_order_acquire) && !ui.finished.load(std::memory_order_acquire)) SleepMs(1);
    }
    audio.measuring.store(true, std::memory_order_relaxed);
    ui.go.store(true, std::memory_order_release);
    SleepUntilNs(NowNs() + durationNs);
    ui.stop.store(true, std::memory_order_release);
    if (uiThread) {
      // The UI thread's last request is measured against audio too.
      while (!ui.finished.load(std::memory_order_acquire)) SleepMs(1);
    }
    audio.stop.store(true, std::memory_order_release);
    JoinBenchThread(audioThread);
    JoinBenchThread(uiThread);
    if (priority.empty()) priority = audio.priority;
    Restore();

    if (!ui.skipped.empty()) {
      notes.push_back(label + ": skipped, " + ui.skipped);
      return false;
    }
    const UiContext& c = ui.context;
    if (c.refused) {
      notes.push_back(label + ": " + c.firstRefusal + " (" + std::to_string(c.refused) + " times in " +
                      std::to_string(c.step) + " actions)");
    }
    row.scenario = scenario.name;
    row.pace = pace;
    row.audio = audio.stats;
    row.ui = c.stats;
    return true;
  }

 private:
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }

  // The settings the instance started with, so that what one run changed
  // (a program, the Stages count) does not change what the next measures.
  void Restore() {
    gHostRate.store(kRate, std::memory_order_relaxed);
    gHostBlock.store(kFrames, std::memory_order_relaxed);
    Dispatch(effMainsChanged, 0, 0);
    if (!initialBank_.empty()) {
      std::vector<char> copy = initialBank_;
      Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data());
    }
    Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
    Dispatch(effSetBlockSize, 0, kFrames);
    Dispatch(effMainsChanged, 0, 1);
  }

  AEffect* effect_;
  PluginEntry entry_;
  std::vector<float> left_, right_;
  std::vector<char> initialBank_;
};

void PrintHeader() {
  std::printf("%-10s %-5s %11s %15s %17s %16s %17s %16s\n", "scenario", "pace", "audio calls", "calls > 1.33 ms",
              "worst audio (us)", "mean audio (us)", "longest UI (us)", "mean UI (us)");
}

void PrintRow(const Row& r) {
  if (r.pace == Pace::None) {
    std::printf("%-10s %-5s %11lld %15lld %17.1f %16.1f %17s %16s\n", r.scenario, PaceName(r.pace), r.audio.calls,
                r.audio.over, r.audio.WorstUs(), r.audio.MeanUs(), "-", "-");
  } else {
    std::printf("%-10s %-5s %11lld %15lld %17.1f %16.1f %17.1f %16.1f\n", r.scenario, PaceName(r.pace), r.audio.calls,
                r.audio.over, r.audio.WorstUs(), r.audio.MeanUs(), r.ui.WorstUs(), r.ui.MeanUs());
  }
  std::fflush(stdout);
}

int Usage() {
  std::fprintf(stderr, "usage: lumeta-realtime-bench [--seconds N] [--scenario NAME] [--scale F] PLUGIN\n  scenarios:");
  for (const Scenario& s : kScenarios) std::fprintf(stderr, " %s", s.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

int main(int argc, char** argv) {
  double seconds = 3.0;
  const char* only = nullptr;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      // Up to an hour: a longer run's statistics change too slowly to tell more.
      if (!end || *end != '\0' || !(seconds > 0.0 && seconds <= 3600.0)) return Usage();
    } else if (std::strcmp(argv[i], "--scenario") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      char* end = nullptr;
      gScaleHint = std::strtof(argv[++i], &end);
      if (!end || *end != '\0' || !(gScaleHint > 0.0f && gScaleHint <= 4.0f)) return Usage();
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (!path) return Usage();
  if (only) {
    bool known = false;
    for (const Scenario& s : kScenarios) known = known || std::strcmp(s.name, only) == 0;
    if (!known) {
      std::fprintf(stderr, "lumeta-realtime-bench: no scenario named %s\n", only);
      return Usage();
    }
  }

  PluginLibrary library;
  if (!library.Open(path)) {
    std::fprintf(stderr, "lumeta-realtime-bench: cannot load %s: %s\n", path, library.Error().c_str());
    return 1;
  }
  PluginEntry entry = library.Entry("VSTPluginMain");
  if (!entry) {
    std::fprintf(stderr, "lumeta-realtime-bench: %s exports no VSTPluginMain\n", path);
    return 1;
  }
  AEffect* effect = entry(&BenchHostCallback);
  if (!effect || !effect->dispatcher || !effect->processReplacing || !effect->setParameter || !effect->getParameter) {
    std::fprintf(stderr, "lumeta-realtime-bench: %s gave no usable instance\n", path);
    return 1;
  }

  FineSleepScope fineSleep;
  Bench bench(effect, entry);
  bench.Start();

  std::vector<std::string> notes;
  int width = 0, height = 0;
  std::string noEditor;
  if (bench.EditorSize(width, height, noEditor)) {
    // Made and dropped once here, so that a machine without a display is
    // told once rather than found out in every editor run.
    std::unique_ptr<ParentWindow> probe = ParentWindow::Create(width, height, noEditor);
    if (probe) noEditor.clear();
  }
  if (!noEditor.empty()) notes.push_back("editor: skipped, " + noEditor);

  const std::int64_t durationNs = static_cast<std::int64_t>(seconds * 1e9);
  std::printf("lumeta-realtime-bench: %s\n", path);
  std::printf("processReplacing of %d stereo frames every %.1f us (%d Hz), %g s per run (%lld periods)\n", kFrames,
              static_cast<double>(kPeriodNumerator) / kPeriodDenominator / 1000.0, kRate, seconds,
              static_cast<long long>(durationNs * kPeriodDenominator / kPeriodNumerator));
  std::fflush(stdout);

  std::vector<Row> rows;
  std::string priority;
  for (const Scenario& scenario : kScenarios) {
    if (only && std::strcmp(scenario.name, only) != 0) continue;
    if (scenario.editor && !noEditor.empty()) continue;
    for (Pace pace : {Pace::Every10Ms, Pace::BackToBack}) {
      if (!scenario.action && pace == Pace::BackToBack) continue;
      const Pace runPace = scenario.action ? pace : Pace::None;
      Row row;
      if (!bench.Run(scenario, runPace, durationNs, width, height, row, priority, notes)) continue;
      if (rows.empty()) {
        std::printf("audio thread: %s\n\n", priority.c_str());
        PrintHeader();
      }
      rows.push_back(row);
      PrintRow(row);
    }
  }
  bench.Finish();

  if (!notes.empty()) std::printf("\n");
  for (const std::string& note : notes) std::printf("note: %s\n", note.c_str());
  std::printf("\n");
  for (const Row& r : rows) {
    std::printf("result %s %s %lld %lld %.1f %.2f %lld %.1f %.2f\n", r.scenario, PaceName(r.pace), r.audio.calls,
                r.audio.over, r.audio.WorstUs(), r.audio.MeanUs(), r.ui.calls, r.ui.WorstUs(), r.ui.MeanUs());
  }
  return 0;
}
