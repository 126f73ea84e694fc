#pragma once

// A second Lumeta built inside the host from the same sources and the
// pictures linked into the host, driven through its effect record like
// the library's instance; its editor is never opened, only drawn whole,
// to compare what a window shows with.

#include "tests/host/Host.h"
#include "tests/host/checks/PanelPicture.h"

namespace lumeta {

class ReferencePanel {
 public:
  explicit ReferencePanel(HostContext& host);
  ReferencePanel(const ReferencePanel&) = delete;
  ReferencePanel& operator=(const ReferencePanel&) = delete;
  ~ReferencePanel();

  AEffect* Effect() const { return effect_; }
  bool Compose(Picture& picture);
  // The panel at the host factor's scale, width x height pixels.
  bool ComposeAt(double factor, Picture& picture, int& width, int& height);

 private:
  HostContext& host_;
  AEffect* effect_ = nullptr;
  InstanceLog log_;
};

}  // namespace lumeta
