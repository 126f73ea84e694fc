// The editor following what the host changes: parameters, programs and
// program chunks, each redrawn exactly where it shows.

#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"
#include "tests/host/checks/PanelReference.h"

namespace lumeta {

TESTHOST_CHECK(EditorFollowsTheHost, "editor.hostChanges") {
  std::unique_ptr<EditorWindow> window = OpenEditorWindow(host, 100, 100);
  Picture previous;
  if (!window->Shown(previous)) return;
  ReferencePanel reference(host);
  if (!reference.Effect()) return;
  AEffect* const effects[] = {window->Effect(), reference.Effect()};

  // A program chunk of another state, made on the reference so the
  // library's instance first sees it when the host loads it.
  std::vector<char> chunk;
  {
    AEffect* r = reference.Effect();
    r->setParameter(r, 2, 0.4f);
    r->setParameter(r, 4, 0.2f);
    void* data = nullptr;
    VstIntPtr size = r->dispatcher(r, effGetChunk, 1, 0, &data, 0.0f);
    if (size <= 0 || !data) {
      host.Fail("the reference gave no program chunk");
      return;
    }
    chunk.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
    r->setParameter(r, 2, 0.0f);
    r->setParameter(r, 4, 1.0f);
  }

  enum Kind { SetParameter, SetProgram, SetChunk };
  struct Case {
    const char* what;
    Kind kind;
    int index;
    float value;
    std::vector<Area> areas;  // every one changes, nothing outside them
  };
  // In order, each from the state the one before left; a recalled
  // program holds the values the host set while it was current.
  const Case kCases[] = {
      {"program chunk with Freq 0.4 and Spread 0.2", SetChunk, 0, 0.0f, {kFreqKnob, kSpreadKnob, kBarStrip}},
      {"setParameter Freq 0.7", SetParameter, 2, 0.7f, {kFreqKnob, kBarStrip}},
      {"setParameter Depth 0.3", SetParameter, 6, 0.3f, {kDepthKnob, kBarStrip}},
      {"setParameter Feedback 0.9", SetParameter, 3, 0.9f, {kFeedbackKnob}},
      {"setParameter Spread 0.1", SetParameter, 4, 0.1f, {kSpreadKnob}},
      {"setParameter Rate 0.8", SetParameter, 5, 0.8f, {kRateKnob}},
      {"setParameter Mix 0.9", SetParameter, 0, 0.9f, {kMixRing}},
      {"setParameter Stages 0", SetParameter, 1, 0.0f, {kStageGrid, kMixRing}},
      {"program 2 (Twin)",
       SetProgram,
       2,
       0.0f,
       {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob, kBarStrip}},
      {"program 0",
       SetProgram,
       0,
       0.0f,
       {kMixRing, kStageGrid, kFreqKnob, kFeedbackKnob, kSpreadKnob, kRateKnob, kDepthKnob, kBarStrip}},
  };
  for (const Case& c : kCases) {
    for (AEffect* e : effects) {
      switch (c.kind) {
        case SetParameter:
          e->setParameter(e, c.index, c.value);
          break;
        case SetProgram:
          e->dispatcher(e, effSetProgram, 0, c.index, nullptr, 0.0f);
          break;
        case SetChunk: {
          std::vector<char> copy = chunk;
          if (e->dispatcher(e, effSetChunk, 1, static_cast<VstIntPtr>(copy.size()), copy.data(), 0.0f) != 1) {
            host.Fail("the program chunk was refused");
          }
          break;
        }
      }
    }
    Picture shown, composed;
    if (!window->CaptureRedrawn(shown) || !reference.Compose(composed)) return;
    ExpectSame(host, c.what, shown, composed);
    ExpectChangedIn(host, c.what, previous, shown, c.areas);
    previous = shown;
  }
}

}  // namespace lumeta
