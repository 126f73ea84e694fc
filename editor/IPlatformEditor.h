#pragma once

#include "editor/IEditor.h"
#include "sys/ResourceLookup.h"
#include "sys/ThreadRules.h"

namespace lumeta {

// What every window layer keeps the same way: the plug-in module whose
// pictures it loads, the host's parent window it was last opened in, and
// the picture loading itself. The window layers (and the substitute of
// builds and tests without a window) derive from it.
class IPlatformEditor : public IEditor {
 public:
  // Pictures are found with finder in the instance's module; tests may
  // point it at a table of their own.
  IPlatformEditor(IEffectBase* plugin, int width, int height, int frameRate,
                  ResourceFinder finder = &FindResourceBytes) noexcept;

  // The plug-in module (an HINSTANCE on Windows, the embedded resource
  // table elsewhere); set right after construction, before any picture.
  void SetInstanceHandle(void* module) noexcept { instance_ = module; }  // [gui-thread, construction]
  void* InstanceHandle() const noexcept { return instance_; }
  // The host's window of the last OpenInParent; null before the first.
  void* ParentWindow() const noexcept { return parent_; }

  KitMemBitmap* LoadPictureResource(int resourceId,
                                    const char* fileName) noexcept override;  // [gui-thread, construction]
  bool FindPictureBytes(int resourceId, const char* fileName, const unsigned char** data,
                        std::size_t* size) noexcept override;  // [gui-thread, construction]

  // Before every call into the window system: in test builds, checks that
  // this thread does not hold the plug-in's lock, which an audio callback
  // may be waiting for.
  void CheckLockFree(const char* where) const noexcept;  // [gui-thread, no lock]

 protected:
  // Opening notes the thread; in test builds every later window event
  // checks that it arrives on that same thread.
  void SetParentWindow(void* parent) noexcept {  // [gui-thread]
    parent_ = parent;
    LUMETA_NOTE_OPENING_THREAD(openingThread_);
  }
  void CheckWindowThread(const char* where) const noexcept {  // [gui-thread]
    LUMETA_CHECK_OPENING_THREAD(openingThread_, where);
    (void)where;
  }

 private:
  ResourceFinder finder_;
  void* instance_ = nullptr;
  void* parent_ = nullptr;
  unsigned long long openingThread_ = 0;
};

}  // namespace lumeta
