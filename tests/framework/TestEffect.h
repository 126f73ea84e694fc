#pragma once

#include <string>
#include <vector>

#include "framework/IEffectBase.h"

namespace lumeta {

// A plug-in base with the host side recorded instead of sent, and a log of
// the hooks the base calls.
class TestEffect : public IEffectBase {
 public:
  struct HostCall {
    std::string what;
    int index;
    double value;
  };

  explicit TestEffect(int parameters = 3, const char* channels = "1-1 2-2", int presets = 4)
      : IEffectBase(parameters, channels, presets, Identity()) {}

  static EffectIdentity Identity() {
    EffectIdentity identity;
    identity.effectName = "Test";
    identity.makerName = "Maker";
    identity.version = 0x00010001;
    identity.uniqueId = 0x54657374;
    return identity;
  }

  void ParamChanged(int index) noexcept override {
    IEffectBase::ParamChanged(index);
    changed.push_back(index);
  }
  void BeginParamEdit(int index) noexcept override { calls.push_back({"begin", index, 0}); }
  void AnnounceParamValue(int index, double v) noexcept override { calls.push_back({"automate", index, v}); }
  void EndParamEdit(int index) noexcept override { calls.push_back({"end", index, 0}); }
  void AnnounceDisplayChange() noexcept override {}
  int HostSamplePosition() noexcept override { return 0; }
  double HostTempo() noexcept override { return 120.0; }
  void HostTimeSignature(int*, int*) noexcept override {}
  void HostTimeInfo(void*) noexcept override {}
  void ResizeEditorFrame(int, int) noexcept override {}
  bool SendMidiToHost(const MidiMessage&) noexcept override { return false; }
  bool RequestEditorSize(int width, int height) noexcept override {
    calls.push_back({"size", width, static_cast<double>(height)});
    return acceptsSize;
  }

  bool acceptsSize = false;
  std::vector<int> changed;
  std::vector<HostCall> calls;
};

// An editor stand-in that records what the base hands it.
class RecordingEditor : public IEditorLink {
 public:
  struct Push {
    int parameter;
    double value;
    bool normalized;
  };
  int EditorWidth() const noexcept override { return 424; }
  int EditorHeight() const noexcept override { return 104; }
  void PushParameterToControls(int p, double v, bool n) noexcept override { pushes.push_back({p, v, n}); }
  void PushValueToControl(int, double) noexcept override {}
  void SetParameterControlsGrayed(int, bool) noexcept override {}
  void PrepareSurfaces() noexcept override { ++surfacesPrepared; }
  void* OpenInParent(void*) noexcept override {
    NoteWindowWork();
    ++opens;
    return window;
  }
  void CloseEditorWindow() noexcept override {
    NoteWindowWork();
    ++closes;
  }
  bool HasWindow() const noexcept override { return hasWindow; }
  void IdleEditorWindow() noexcept override {
    NoteWindowWork();
    ++idles;
  }

  std::vector<Push> pushes;
  int surfacesPrepared = 0;
  bool hasWindow = true;
  void* window = nullptr;  // what OpenInParent answers
  int opens = 0;
  int closes = 0;
  int idles = 0;
  // Window work stands for calls into the window system: with a lock to
  // watch, counts how often it ran while this thread held that lock.
  RecursiveLock* watchedLock = nullptr;
  int windowWorkUnderLock = 0;

 private:
  void NoteWindowWork() noexcept {
    if (watchedLock && watchedLock->HeldByThisThread()) ++windowWorkUnderLock;
  }
};

}  // namespace lumeta
