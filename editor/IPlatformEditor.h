#pragma once

#include "editor/IEditor.h"
#include "sys/ResourceLookup.h"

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
  void SetInstanceHandle(void* module) noexcept { instance_ = module; }  // construction
  void* InstanceHandle() const noexcept { return instance_; }
  // The host's window of the last OpenInParent; null before the first.
  void* ParentWindow() const noexcept { return parent_; }

  KitMemBitmap* LoadPictureResource(int resourceId, const char* fileName) noexcept override;  // construction

 protected:
  void SetParentWindow(void* parent) noexcept { parent_ = parent; }  // host UI thread

 private:
  ResourceFinder finder_;
  void* instance_ = nullptr;
  void* parent_ = nullptr;
};
