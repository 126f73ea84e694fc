#pragma once

// The test host's view of a plug-in library: loading it, calling its entry
// points, answering its requests and keeping a log of them, and the table
// of named checks that run against it.

#include "tools/loader/PluginLibrary.h"
#include "vst/VstAbi.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumeta {

// One request a plug-in sent to the host callback.
struct HostRequest {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
};

// What the host remembers about one instance; the record's user field,
// which belongs to the host, points at it once the entry has returned.
struct InstanceLog {
  // What the host answers to audioMasterSizeWindow: 1 when it resizes.
  bool acceptsSizeWindow = false;
  std::vector<HostRequest> requests;
  int Count(VstInt32 opcode) const;
};

// The answers the host gives and, for requests that arrive before the host
// could attach an InstanceLog (during the entry call), a shared log.
VstIntPtr VST_CALL HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt);
InstanceLog& UnattachedRequests();

constexpr VstIntPtr kHostVstVersion = 2400;
constexpr VstIntPtr kHostSampleRate = 44100;
constexpr VstIntPtr kHostBlockSize = 512;
constexpr const char* kHostVendor = "Lumeta test host";
constexpr const char* kHostProduct = "lumeta-testhost";
constexpr VstIntPtr kHostVendorVersion = 1;

// The state one check works with. Instances it creates through Create are
// closed when the check ends unless it closed them itself.
class HostContext {
 public:
  explicit HostContext(const PluginLibrary& library);
  HostContext(const HostContext&) = delete;
  HostContext& operator=(const HostContext&) = delete;
  ~HostContext();

  const PluginLibrary& Library() const { return library_; }

  // Calls the named entry point with the host callback. Null when the
  // export is missing (which is reported as a failure) or the plug-in
  // gives no instance.
  AEffect* Create(const char* entryName = "VSTPluginMain");
  void Close(AEffect* effect);
  VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                     void* ptr = nullptr, float opt = 0.0f);
  InstanceLog& Log(AEffect* effect);

  // Records a failure of the running check; only the first message is
  // printed, the count shows whether there were more.
  void Fail(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  bool Failed() const { return failures_ > 0; }
  int Failures() const { return failures_; }
  const std::string& FirstFailure() const { return firstFailure_; }

 private:
  struct Instance {
    AEffect* effect;
    std::unique_ptr<InstanceLog> log;
  };

  const PluginLibrary& library_;
  std::vector<Instance> instances_;
  int failures_ = 0;
  std::string firstFailure_;
};

// An instance opened and switched on the way a host starts one for audio.
AEffect* CreateRunning(HostContext& host, float sampleRate, VstIntPtr blockSize);

// Deterministic white noise, uniform in -scale..scale.
std::vector<double> Noise(int frames, double scale, unsigned seed);

// The hardest settings for the loop: six sections, the strongest
// Feedback, the fastest and deepest sweep, half wet.
void SetHardest(AEffect* effect);

// Runs a stereo block through processDoubleReplacing.
void ProcessDouble(AEffect* effect, const double* left, const double* right, double* outLeft, double* outRight,
                   int frames);

// Whether every sample is finite and within -1..1.
bool WithinFullScale(const std::vector<double>& samples);

// Runs body(0) .. body(count - 1), each in a thread of its own, and waits
// for them all. Answers false when a thread could not be started.
bool RunInThreads(int count, const std::function<void(int)>& body);

// Bytes of the process's own heap allocations in use: the heaps' busy
// blocks on Windows, the allocator's count elsewhere (0 where a sanitizer
// owns the allocator; its leak check covers that case).
long long HeapBytesInUse();

// Copies the file at from to a new file at to, byte for byte; false, with
// nothing left at to, when a step fails.
bool CopyFileBytes(const std::string& from, const std::string& to);

// A whole-number setting from the environment, for runs longer than the
// test run's, or fallback.
long long EnvironmentCount(const char* name, long long fallback);

using CheckFunction = std::function<void(HostContext&)>;

struct Check {
  std::string name;
  CheckFunction run;
};

// Every check registers itself here during static initialisation. Names
// are dotted, group first ("record.flags"), so that a run can pick a group
// by prefix.
void RegisterCheck(std::string name, CheckFunction run);
const std::vector<Check>& RegisteredChecks();

struct CheckRegistrar {
  CheckRegistrar(const char* name, CheckFunction run) { RegisterCheck(name, std::move(run)); }
};

#define TESTHOST_CHECK_CAT2(a, b) a##b
#define TESTHOST_CHECK_CAT(a, b) TESTHOST_CHECK_CAT2(a, b)
// TESTHOST_CHECK(Function, "group.name") { ... uses host ... }
#define TESTHOST_CHECK(function, name)                                                        \
  static void function(HostContext& host);                                                    \
  static const CheckRegistrar TESTHOST_CHECK_CAT(function, Registrar)(name, &function);      \
  static void function(HostContext& host)

}  // namespace lumeta
