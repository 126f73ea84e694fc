/*
 * Loads a plug-in library, gets its effect record and turns host requests into dispatcher and
 * processing calls. Load must succeed before Start, and Start sets the block size by which Process
 * cuts its buffers. The text queries share one pattern: Dispatch gets a zeroed local buffer, so a
 * plug-in that writes nothing yields "". Dispatch answers 0 without an effect, but Process uses
 * effect_ directly and needs a loaded one.
 */
#include "tools/render/PluginHost.h"

#include "LumetaVersion.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lumeta {

namespace {
// The plug-in may call this while its entry point is still running, before effect_ is set, so it
// uses no host state. 2400 stands for VST 2.4.
VstIntPtr VST_CALL HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "lumeta-render");
      return 1;
    case audioMasterGetVendorString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Merovance");
      return 1;
    case audioMasterGetVendorVersion:
      return LUMETA_VERSION_DECIMAL;
    default:
      return 0;
  }
}
}  // namespace

PluginHost::~PluginHost() {
  Stop();
  // effClose has to be sent while the library is still loaded; library_ is destroyed only after
  // this body ends.
  if (effect_) Dispatch(effClose);
  effect_ = nullptr;
}

bool PluginHost::Load(const std::string& path, std::string& error) {
  // The loader's text for a missing file repeats the path in the system's
  // words; the common cases get a plain reason.
  struct stat status;
  bool found = stat(path.c_str(), &status) == 0;
  // Other stat failures, such as a missing permission, go on to the loader, whose own message is
  // then shown.
  if (!found && (errno == ENOENT || errno == ENOTDIR)) {
    error = "cannot load plug-in " + path + ": there is no such file";
    return false;
  }
  if (found && S_ISDIR(status.st_mode)) {
    error = "cannot load plug-in " + path + ": it is a folder";
    return false;
  }
  if (!library_.Open(path)) {
    error = "cannot load plug-in " + path + ": " + library_.Error();
    return false;
  }
  PluginEntry entry = library_.Entry("VSTPluginMain");
  if (!entry) {
    error = "plug-in " + path + " has no VSTPluginMain";
    return false;
  }
  effect_ = entry(&HostCallback);
  if (!effect_ || effect_->magic != kEffectMagic) {
    // A record with the wrong magic is dropped so that the destructor sends it no effClose.
    effect_ = nullptr;
    error = "plug-in " + path + " did not create an instance";
    return false;
  }
  Dispatch(effOpen);
  return true;
}

void PluginHost::Start(double sampleRate, int blockFrames) {
  blockFrames_ = blockFrames;
  // Rate and block size are set before effMainsChanged switches processing on, as VST 2 plug-ins
  // expect them while suspended.
  Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(effSetBlockSize, 0, blockFrames);
  Dispatch(effMainsChanged, 0, 1);
  running_ = true;
}

void PluginHost::Stop() {
  if (running_ && effect_) Dispatch(effMainsChanged, 0, 0);
  running_ = false;
}

VstIntPtr PluginHost::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const {
  return effect_ ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

std::string PluginHost::ParameterName(int index) const {
  char text[256] = "";
  Dispatch(effGetParamName, index, 0, text);
  return text;
}

std::string PluginHost::ParameterDisplay(int index) const {
  char text[256] = "";
  Dispatch(effGetParamDisplay, index, 0, text);
  return text;
}

std::string PluginHost::ParameterLabel(int index) const {
  char text[256] = "";
  Dispatch(effGetParamLabel, index, 0, text);
  return text;
}

std::string PluginHost::DisplayFor(int index, float normalized) const {
  char text[256] = "";
  // The standard opcode travels in the index argument of a vendor call, the parameter index in
  // value and the normalized value in opt. If the plug-in leaves the buffer alone, the result is
  // "", which ParameterText reports as no numeric range.
  Dispatch(effVendorSpecific, effGetParamDisplay, index, text, normalized);
  return text;
}

bool PluginHost::ParameterIsContinuous(int index) const {
  return Dispatch(effVendorSpecific, effGetParamName, index) == 0;
}

std::string PluginHost::ProgramName(int index) const {
  char text[256] = "";
  Dispatch(effGetProgramNameIndexed, index, 0, text);
  return text;
}

bool PluginHost::SetParameterFromText(int index, const std::string& text) const {
  // The dispatcher takes a writable pointer, so it gets a copy.
  std::string copy = text;
  return Dispatch(effString2Parameter, index, 0, copy.data()) == 1;
}

void PluginHost::Process(double* left, double* right, double* outLeft, double* outRight, int frames) const {
  for (int done = 0; done < frames; done += blockFrames_) {
    // The last piece may be shorter: 1000 frames at a block size of 512 go out as 512 and 488.
    int n = frames - done < blockFrames_ ? frames - done : blockFrames_;
    double* in[] = {left + done, right + done};
    double* out[] = {outLeft + done, outRight + done};
    effect_->processDoubleReplacing(effect_, in, out, n);
  }
}

}  // namespace lumeta
