/*
 * Checks what an editor window shows by comparing it, pixel by pixel, with the same panel drawn by
 * a second plug-in instance inside the test host. That instance is created, opened, drawn and
 * closed through its effect record. Pictures share one layout, kPanelWidth by kPanelHeight values
 * in row order with the top byte zero, so those from a window, the reference or a PNG compare
 * directly. Mismatches go to the host context as failures.
 */
#include "tools/testhost/checks/PanelReference.h"

#include <png.h>

#include <cstring>
#include <new>

#include "editor/IEditor.h"
#include "kit/KitSysBitmap.h"
#include "product/Lumeta.h"
#include "resources/EmbeddedResources.h"
#include "sys/ModuleHandle.h"
#include "vst/VstEntry.h"

namespace lumeta {

namespace {

IEffectVST* MakeReference(audioMasterCallback hostCallback) noexcept { return new (std::nothrow) Lumeta(hostCallback); }

// Right and bottom are exclusive: the Mix knob, 23 to 54, covers columns 23 to 53.
bool Inside(const Area& a, int x, int y) { return x >= a.left && x < a.right && y >= a.top && y < a.bottom; }

// The first pixel that changed outside every one of the areas, or false.
bool ChangedOutside(const Picture& before, const Picture& after, const std::vector<Area>& areas, int& atX, int& atY) {
  for (int y = 0; y < kPanelHeight; ++y) {
    for (int x = 0; x < kPanelWidth; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * kPanelWidth + x;
      if (before[i] == after[i]) continue;
      bool expected = false;
      // One area is enough, so areas may overlap, as the Mix knob and Mix ring do. With an empty
      // list every change is unexpected.
      for (const Area& a : areas) expected = expected || Inside(a, x, y);
      if (expected) continue;
      atX = x;
      atY = y;
      return true;
    }
  }
  return false;
}

}  // namespace

// Both pictures must hold the whole panel and area must lie within it, as the index is used
// unchecked: pixel 38,63 is element 63 * 424 + 38 = 26750.
Difference Compare(const Picture& got, const Picture& want, const Area& area) {
  Difference d;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      std::uint32_t g = got[static_cast<std::size_t>(y) * kPanelWidth + x];
      std::uint32_t w = want[static_cast<std::size_t>(y) * kPanelWidth + x];
      if (g == w) continue;
      // The count before the increment is 0 only once, so the position and colours stay those of
      // the first difference in row order.
      if (d.count++ == 0) {
        d.x = x;
        d.y = y;
        d.got = g;
        d.want = w;
      }
    }
  }
  return d;
}

void ExpectSame(HostContext& host, const char* what, const Picture& got, const Picture& want) {
  Difference d = Compare(got, want);
  if (d.count == 0) return;
  host.Fail("%s: %d pixels differ, first at %d,%d: 0x%06X instead of 0x%06X", what, d.count, d.x, d.y,
            static_cast<unsigned>(d.got), static_cast<unsigned>(d.want));
}

void ExpectChangedIn(HostContext& host, const char* what, const Picture& before, const Picture& after,
                     const std::vector<Area>& areas) {
  for (const Area& a : areas) {
    if (Compare(after, before, a).count == 0) host.Fail("%s: the %s did not change", what, a.name);
  }
  int x = 0, y = 0;
  if (ChangedOutside(before, after, areas, x, y)) host.Fail("%s: pixel %d,%d changed as well", what, x, y);
}

ReferencePanel::ReferencePanel(HostContext& host) : host_(host) {
  SetModuleHandle(EmbeddedResourceModule());
  effect_ = CreateEffectInstance(&MakeReference, &HostCallback);
  if (!effect_) {
    host_.Fail("the in-process reference instance was not created");
    return;
  }
  // effOpen already calls the host, to ask for its product string, so the log is attached before
  // it.
  effect_->user = &log_;
  effect_->dispatcher(effect_, effOpen, 0, 0, nullptr, 0.0f);
}

ReferencePanel::~ReferencePanel() {
  // effClose makes the dispatcher delete the instance, so nothing is deleted here. log_ outlives
  // the call because members are destroyed after this body.
  if (effect_) effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
}

bool ReferencePanel::Compose(Picture& picture) {
  if (!effect_) return false;
  // object is a void pointer made from an IEffectVST pointer, so it must be cast back to that type
  // first.
  IEditor* editor = static_cast<IEditor*>(static_cast<IEffectVST*>(effect_->object)->Editor());
  if (!editor || !editor->Surface() || editor->Width() != kPanelWidth || editor->Height() != kPanelHeight) {
    host_.Fail("the in-process reference has no %dx%d editor surface", kPanelWidth, kPanelHeight);
    return false;
  }
  editor->MarkAllDirty();
  editor->DrawArea(IRectangle{0, 0, kPanelWidth, kPanelHeight});
  picture.assign(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  for (int y = 0; y < kPanelHeight; ++y) {
    const std::uint32_t* row = editor->Surface()->Row(y);
    // Dropping the top byte turns 0xFF204060 into 0x204060, the form LoadPng produces.
    for (int x = 0; x < kPanelWidth; ++x) picture[static_cast<std::size_t>(y) * kPanelWidth + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

// Keeping the order and dropping other requests lets ExpectDragGesture index by step: ten steps
// give begin at 0, automation at 1 to 10 and end at 11.
std::vector<HostRequest> Gestures(const InstanceLog& log) {
  std::vector<HostRequest> gestures;
  for (const HostRequest& r : log.requests) {
    if (r.opcode == audioMasterBeginEdit || r.opcode == audioMasterAutomate || r.opcode == audioMasterEndEdit) {
      gestures.push_back(r);
    }
  }
  return gestures;
}

int CountFor(const std::vector<HostRequest>& requests, VstInt32 opcode, VstInt32 index) {
  int n = 0;
  for (const HostRequest& r : requests) n += (r.opcode == opcode && r.index == index) ? 1 : 0;
  return n;
}

// The picture must be full size, because libpng reads kPanelHeight rows of 424 * 3 = 1272 bytes
// whatever its length.
bool SavePng(const std::string& path, const Picture& picture) {
  std::vector<unsigned char> rgb(picture.size() * 3);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    rgb[i * 3] = static_cast<unsigned char>(picture[i] >> 16);
    rgb[i * 3 + 1] = static_cast<unsigned char>(picture[i] >> 8);
    rgb[i * 3 + 2] = static_cast<unsigned char>(picture[i]);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kPanelWidth;
  image.height = kPanelHeight;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), kPanelWidth * 3, nullptr) != 0;
}

bool LoadPng(const std::string& path, Picture& picture) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  if (image.width != static_cast<png_uint_32>(kPanelWidth) || image.height != static_cast<png_uint_32>(kPanelHeight)) {
    // A successful begin leaves libpng holding read state, which this early return must release;
    // png_image_finish_read releases it itself, even on failure.
    png_image_free(&image);
    return false;
  }
  // Set after the begin call, which fills in the file's own format; this asks for conversion to
  // three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kPanelWidth) * kPanelHeight * 3);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), kPanelWidth * 3, nullptr)) return false;
  picture.assign(static_cast<std::size_t>(kPanelWidth) * kPanelHeight, 0);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = (static_cast<std::uint32_t>(rgb[i * 3]) << 16) | (static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8) |
                 rgb[i * 3 + 2];
  }
  return true;
}

int DistinctColours(const Picture& picture) {
  std::vector<std::uint32_t> seen;
  for (std::uint32_t p : picture) {
    bool known = false;
    for (std::uint32_t s : seen) known = known || s == p;
    if (!known) seen.push_back(p);
    // The linear search stays cheap because it stops at 64, so a result of 64 means at least that
    // many.
    if (seen.size() >= 64) break;
  }
  return static_cast<int>(seen.size());
}

void SaveScreenshot(HostContext& host, const std::string& path, const Picture& shown) {
  Picture saved;
  if (!SavePng(path, shown)) {
    host.Fail("the screenshot could not be written to %s", path.c_str());
  } else if (!LoadPng(path, saved)) {
    host.Fail("the screenshot %s could not be read back", path.c_str());
  } else {
    ExpectSame(host, "the saved screenshot", saved, shown);
  }
}

}  // namespace lumeta
