#pragma once

// Windows only: the window class of the top-level frame that our tools
// show, as a host would, to give the plug-in's editor a parent.

namespace lumeta {

// Registers className for this program's frames; true when it is
// registered, now or by an earlier call.
bool RegisterHostFrameClass(const char* className);

}  // namespace lumeta
