#pragma once

// What the editor checks of every window system share: the panel's areas,
// pictures read from a window compared with the panel composed in-process
// by the product's own drawing code, the host requests of edit gestures,
// and the screenshot file.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testhost/Host.h"

namespace lumeta {

constexpr int kPanelWidth = 424;
constexpr int kPanelHeight = 104;

struct Area {
  int left, top, right, bottom;
  const char* name;
};

const Area kPanel = {0, 0, kPanelWidth, kPanelHeight, "panel"};
const Area kMixRing = {18, 43, 59, 84, "Mix ring"};
const Area kMixKnob = {23, 48, 54, 79, "Mix knob"};
const Area kStageGrid = {70, 49, 137, 78, "stage grid"};
const Area kFreqKnob = {148, 48, 179, 79, "Freq knob"};
const Area kFeedbackKnob = {198, 48, 229, 79, "Feedback knob"};
const Area kSpreadKnob = {248, 48, 279, 79, "Spread knob"};
const Area kRateKnob = {323, 48, 354, 79, "Rate knob"};
const Area kDepthKnob = {373, 48, 404, 79, "Depth knob"};
const Area kBarStrip = {323, 38, 404, 43, "modulation bars"};

// 0x00RRGGBB per pixel, rows top to bottom: colour only, since what a
// window shows has no alpha.
using Picture = std::vector<std::uint32_t>;

struct Difference {
  int count = 0;
  int x = -1, y = -1;
  std::uint32_t got = 0, want = 0;
};

Difference Compare(const Picture& got, const Picture& want, const Area& area = kPanel);
void ExpectSame(HostContext& host, const char* what, const Picture& got, const Picture& want);
// Every area changed, and nothing changed outside them.
void ExpectChangedIn(HostContext& host, const char* what, const Picture& before, const Picture& after,
                     const std::vector<Area>& areas);
int DistinctColours(const Picture& picture);

bool SavePng(const std::string& path, const Picture& picture);
bool LoadPng(const std::string& path, Picture& picture);
// Writes the screenshot to path and reads it back; a failure is the check's.
void SaveScreenshot(HostContext& host, const std::string& path, const Picture& shown);

inline bool Near(double got, double want) { return std::fabs(got - want) < 1e-6; }

// The host's requests that make up an edit gesture, in order.
std::vector<HostRequest> Gestures(const InstanceLog& log);
int CountFor(const std::vector<HostRequest>& requests, VstInt32 opcode, VstInt32 index);

// A second Lumeta built inside the host from the same sources and the
// pictures linked into the host, driven through its effect record like
// the library's instance; its editor is never opened, only drawn whole.
class ReferencePanel {
 public:
  explicit ReferencePanel(HostContext& host);
  ReferencePanel(const ReferencePanel&) = delete;
  ReferencePanel& operator=(const ReferencePanel&) = delete;
  ~ReferencePanel();

  AEffect* Effect() const { return effect_; }
  bool Compose(Picture& picture);

 private:
  HostContext& host_;
  AEffect* effect_ = nullptr;
  InstanceLog log_;
};

// A press, a vertical drag of pixels steps of one pixel up and a release
// on the Mix knob must make one gesture: begin, one automation per step
// with the value the knob moved to, end; and the window must hold the
// pointer from the press. Session is a window system's editor session.
template <typename Session, typename Keys>
void ExpectDragGesture(HostContext& host, Session& session, Keys keys, double pixelsPerRange) {
  const int x = 38, y = 63, steps = 10;
  const unsigned shownKeys = static_cast<unsigned>(keys);
  session.Log().requests.clear();
  session.Press(x, y, keys);
  if (!session.HoldsPointer()) host.Fail("the editor window did not take the pointer on a press");
  for (int i = 1; i <= steps; ++i) session.Drag(x, y - i, keys);
  session.Release(x, y - steps, keys);
  std::vector<HostRequest> gestures = Gestures(session.Log());
  if (gestures.size() != static_cast<std::size_t>(steps) + 2) {
    host.Fail("keys 0x%X: %u gesture requests instead of %d", shownKeys, static_cast<unsigned>(gestures.size()),
              steps + 2);
    return;
  }
  if (gestures.front().opcode != audioMasterBeginEdit || gestures.front().index != 0) {
    host.Fail("keys 0x%X: the gesture did not start with audioMasterBeginEdit for Mix", shownKeys);
  }
  if (gestures.back().opcode != audioMasterEndEdit || gestures.back().index != 0) {
    host.Fail("keys 0x%X: the gesture did not end with audioMasterEndEdit for Mix", shownKeys);
  }
  for (int i = 1; i <= steps; ++i) {
    const HostRequest& r = gestures[static_cast<std::size_t>(i)];
    double want = 0.5 + i / pixelsPerRange;
    if (r.opcode != audioMasterAutomate || r.index != 0 || !Near(r.opt, want)) {
      host.Fail("keys 0x%X, step %d: request %d index %d value %.7f instead of automating Mix to %.7f", shownKeys, i,
                static_cast<int>(r.opcode), static_cast<int>(r.index), r.opt, want);
    }
  }
  double want = 0.5 + steps / pixelsPerRange;
  float got = session.Effect()->getParameter(session.Effect(), 0);
  if (!Near(got, want)) host.Fail("keys 0x%X: Mix is %.7f after the drag, not %.7f", shownKeys, got, want);
}

}  // namespace lumeta
