#pragma once

// The host requests that make up the edit gestures of the editor checks.

#include <cmath>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"

namespace lumeta {

inline bool Near(double got, double want) { return std::fabs(got - want) < 1e-6; }

// The host's requests that make up an edit gesture, in order.
std::vector<HostRequest> Gestures(const InstanceLog& log);
int CountFor(const std::vector<HostRequest>& requests, VstInt32 opcode, VstInt32 index);

// A press, a vertical drag of pixels steps of one pixel up and a release
// on the Mix knob must make one gesture: begin, one automation per step
// with the value the knob moved to, end; and the window must hold the
// pointer from the press.
void ExpectDragGesture(HostContext& host, EditorWindow& window, unsigned keys, double pixelsPerRange);

// A drag that leaves the window and is released outside still arrives:
// the window holds the pointer. Positions outside are negative.
void ExpectDragReleasedOutside(HostContext& host, EditorWindow& window);

}  // namespace lumeta
