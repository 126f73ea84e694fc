#pragma once

// The panel as pictures: its areas, what a window shows as read back, and
// the comparisons the editor checks make between two such pictures.

#include <cstdint>
#include <vector>

#include "tests/host/Host.h"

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
// The same for two pictures of width x height pixels, as at another scale.
void ExpectSameSized(HostContext& host, const char* what, const Picture& got, const Picture& want, int width,
                     int height);
// Every area changed, and nothing changed outside them.
void ExpectChangedIn(HostContext& host, const char* what, const Picture& before, const Picture& after,
                     const std::vector<Area>& areas);
int DistinctColours(const Picture& picture);

}  // namespace lumeta
