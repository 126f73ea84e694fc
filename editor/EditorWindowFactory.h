#pragma once

namespace lumeta {

class IEffectBase;
class IPlatformEditor;

// The editor of this build's window library, for plugin: width x height
// pixels, frameRate redraw checks a second, pictures from moduleHandle.
// Declared here once and defined once in each window library (platform/win,
// platform/x11, platform/headless); the build links exactly one of them.
// Null when memory runs out.
IPlatformEditor* CreatePlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                                      void* moduleHandle) noexcept;  // [gui-thread, construction]

// The same as a value: code that builds a panel takes the factory from the
// final module, which is the one that links a window library, so that the
// libraries below it need none.
using EditorWindowFactory = IPlatformEditor* (*)(IEffectBase* plugin, int width, int height, int frameRate,
                                                 void* moduleHandle) noexcept;

}  // namespace lumeta
