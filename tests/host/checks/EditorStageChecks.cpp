// The stage selector, the logo's overlay and the panel grayed at Mix 0.

#include "tests/host/Host.h"
#include "tests/host/checks/EditGestures.h"
#include "tests/host/checks/EditorWindow.h"
#include "tests/host/checks/PanelReference.h"

namespace lumeta {

TESTHOST_CHECK(EditorStageCells, "editor.stageCells") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture before;
  if (!window->Shown(before)) return;
  AEffect* effect = window->Effect();
  struct Case {
    int x, y;
    bool selects;
    double value;  // normalized "Stages" after the press
  };
  // The host first sets "Stages" 3 (0.6), which no case selects, so every
  // selection shows; presses on the area's right or bottom edge leave it.
  const Case kCases[] = {
      {70, 49, true, 0.0},  {92, 63, true, 0.0},  {93, 63, true, 0.2},   {114, 64, true, 0.8},
      {115, 64, true, 1.0}, {136, 77, true, 1.0}, {137, 60, false, 0.6}, {100, 78, false, 0.6},
  };
  for (const Case& c : kCases) {
    effect->setParameter(effect, 1, 0.6f);
    window->Log().requests.clear();
    window->Click(c.x, c.y);
    float got = effect->getParameter(effect, 1);
    if (!Near(got, c.value)) host.Fail("a press at %d,%d left Stages at %.3f, not %.3f", c.x, c.y, got, c.value);
    int automated = CountFor(Gestures(window->Log()), audioMasterAutomate, 1);
    if (automated != (c.selects ? 1 : 0)) host.Fail("a press at %d,%d automated Stages %d times", c.x, c.y, automated);
  }

  // The selector and the ring colour show the cell: the same as the panel
  // composed with that number of sections.
  window->Click(93, 63);
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 1, 0.2f);
  Picture shown, composed;
  if (window->CaptureRedrawn(shown) && reference.Compose(composed)) {
    ExpectSame(host, "the panel with the second cell selected", shown, composed);
    ExpectChangedIn(host, "selecting the second cell", before, shown, {kStageGrid, kMixRing});
  }
}

TESTHOST_CHECK(EditorOverlay, "editor.overlay") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture off;
  if (!window->Shown(off)) return;
  window->Log().requests.clear();

  // While off the overlay only listens in the logo area.
  window->Click(300, 90);
  Picture still;
  if (!window->CaptureRedrawn(still)) return;
  ExpectSame(host, "the panel after a press outside the logo area", still, off);

  window->Click(20, 20);
  Picture on;
  if (!window->CaptureRedrawn(on)) return;
  Difference covered = Compare(on, off);
  if (covered.count < kPanelWidth * kPanelHeight / 4) host.Fail("the overlay changed only %d pixels", covered.count);

  // Once on it covers the panel: a press on the Mix knob reaches it and
  // not the knob.
  window->Click(38, 63);
  Picture back;
  if (window->CaptureRedrawn(back)) ExpectSame(host, "the panel after the overlay is turned off", back, off);
  if (!Gestures(window->Log()).empty()) host.Fail("the overlay's presses reached a parameter");
}

TESTHOST_CHECK(EditorGrayedAtMixZero, "editor.grayedAtMixZero") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture before;
  if (!window->Shown(before)) return;
  AEffect* effect = window->Effect();
  effect->setParameter(effect, 0, 0.0f);
  Picture grayed;
  if (!window->CaptureRedrawn(grayed)) return;
  ReferencePanel reference(host);
  reference.Effect()->setParameter(reference.Effect(), 0, 0.0f);
  Picture composed;
  if (reference.Compose(composed)) ExpectSame(host, "the panel at Mix 0", grayed, composed);
  ExpectChangedIn(host, "Mix 0", before, grayed,
                  {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob});

  window->Log().requests.clear();
  window->Press(163, 63);
  for (int i = 1; i <= 5; ++i) window->Drag(163, 63 - i);
  window->Release(163, 58);
  window->Click(93, 63);
  std::vector<HostRequest> gestures = Gestures(window->Log());
  if (CountFor(gestures, audioMasterBeginEdit, 2) != 0 || CountFor(gestures, audioMasterAutomate, 2) != 0) {
    host.Fail("a press on the grayed Freq knob reached it");
  }
  if (CountFor(gestures, audioMasterAutomate, 1) != 0) host.Fail("a press on the grayed stage selector reached it");
  if (effect->getParameter(effect, 2) != 0.0f) host.Fail("the grayed Freq knob moved");

  effect->setParameter(effect, 0, 0.01f);
  window->Log().requests.clear();
  window->Click(163, 63);
  if (CountFor(Gestures(window->Log()), audioMasterBeginEdit, 2) != 1) host.Fail("Freq stayed grayed at Mix 0.01");
}

}  // namespace lumeta
