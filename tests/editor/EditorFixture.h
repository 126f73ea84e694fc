#pragma once

// A plug-in stand-in with defined parameters, fixture pictures in an
// embedded table of their own and a headless editor that loads from it
// into a private picture cache, so tests never share decoded pictures.

#include "editor/IControl.h"
#include "editor/IEditor.h"
#include "editor/PictureCache.h"
#include "platform/headless/IEditorHeadless.h"
#include "kit/KitSysBitmap.h"
#include "tests/framework/TestEffect.h"
#include "tests/kit/PngFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lumeta {

// Counts the lookups that reach the resource table.
inline int& ResourceLookups() {
  static int count = 0;
  return count;
}

inline bool CountingFinder(void* module, const char* type, int id, const unsigned char** data,
                           std::size_t* size) noexcept {
  ++ResourceLookups();
  return FindEmbeddedResource(module, type, id, data, size);
}

class FixturePictures {
 public:
  void Add(int id, std::vector<unsigned char> bytes) {
    files_.push_back(std::make_unique<std::vector<unsigned char>>(std::move(bytes)));
    entries_.push_back({"PNG", id, files_.back()->data(), files_.back()->size()});
    table_.entries = entries_.data();
    table_.count = static_cast<int>(entries_.size());
  }
  void* Module() { return &table_; }

 private:
  std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
  std::vector<EmbeddedResource> entries_;
  EmbeddedResourceTable table_ = {nullptr, 0};
};

// A control that draws nothing and logs the events that reach it.
class ProbeControl : public IControl {
 public:
  ProbeControl(IEffectBase* plugin, const IRectangle& area, int parameter, std::vector<std::string>* log,
               const char* name)
      : IControl(plugin, area, parameter, IBlendMode{}), log_(log), name_(name) {}
  void HandleMouseDown(int x, int y, const IMouseState&) noexcept override { Log("down", x, y); }
  void HandleMouseUp(int x, int y, const IMouseState&) noexcept override { Log("up", x, y); }
  void HandleMouseDrag(int, int, int dx, int dy, const IMouseState&) noexcept override { Log("drag", dx, dy); }
  void HandleDoubleClick(int x, int y, const IMouseState& s) noexcept override {
    Log("double", x, y);
    IControl::HandleDoubleClick(x, y, s);
  }
  void HandleWheel(int, int, const IMouseState&, int steps) noexcept override { Log("wheel", steps, 0); }
  void Paint(IEditor&) noexcept override { Log("paint", 0, 0); }

 private:
  void Log(const char* what, int a, int b) {
    if (log_) log_->push_back(std::string(name_) + " " + what + " " + std::to_string(a) + "," + std::to_string(b));
  }
  std::vector<std::string>* log_;
  const char* name_;
};

class EditorFixture : public ::testing::Test {
 protected:
  explicit EditorFixture(int width = 64, int height = 32) : editor(&plugin, width, height, 25, &CountingFinder) {
    for (int i = 0; i < plugin.ParamCount(); ++i) plugin.Param(i)->DefineContinuous("P", 0.0, 0.0, 1.0, 0.0);
    editor.UsePictureCache(cache);
    editor.SetInstanceHandle(pictures.Module());
  }

  // Opaque background of the given colour as resource 101, control 0.
  void AddBackground(std::uint32_t colour) {
    int w = editor.Width(), h = editor.Height();
    pictures.Add(101, png_fixture::EncodeArgb(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)));
    editor.SetBackground(101, "bg.png");
  }

  std::uint32_t Pixel(int x, int y) const { return editor.Surface()->Row(y)[x]; }

  TestEffect plugin{4};
  FixturePictures pictures;
  PictureCache cache;
  IEditorHeadless editor;
  std::vector<std::string> log;
};

}  // namespace lumeta
