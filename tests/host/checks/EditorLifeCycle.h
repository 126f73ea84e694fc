#pragma once

// What the editor's life cycle must keep on every window system, around
// what each window system checks of its own windows.

#include <functional>

#include "tests/host/Host.h"
#include "tests/host/checks/EditorWindow.h"

namespace lumeta {

// Two instances' editors open at once show the same panel. Once the first
// is closed the other still paints and reacts, and the closed one's
// instance hears nothing of it. The window system checks its own
// windows while both are open and after the first is closed. False when
// the two panels were not both shown.
bool ExpectTwoInstances(HostContext& host, EditorWindow& first, EditorWindow& second,
                        const std::function<void()>& whileBothOpen, const std::function<void()>& afterFirstClosed);

// After the openings and closings the window still paints the whole panel
// and takes a press.
void ExpectReopenedWindowWorks(HostContext& host, EditorWindow& window, const char* what);

}  // namespace lumeta
