/*
 * Plays the host side of the VST 2 interface for checks: it creates instances, answers and records
 * what they ask, and supplies signals, threads, heap figures and file copies. HostContext::Create
 * passes HostCallback to the plug-in's entry point, then points the record's user field at a log
 * of its own. From then on the callback finds the right log through that field, and before that it
 * writes to one log shared by the process. Closing takes an instance off the list before effClose
 * is sent, with its log kept until that call returns.
 */
#include "tests/host/Host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <malloc.h>
#include <pthread.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace lumeta {

int InstanceLog::Count(VstInt32 opcode) const {
  return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                        [opcode](const HostRequest& r) { return r.opcode == opcode; }));
}

InstanceLog& UnattachedRequests() {
  static InstanceLog log;
  return log;
}

namespace {
// strncpy leaves no terminator when the text fills its limit, so the last byte is set by hand: a
// capacity of 8 gives at most 7 characters and a zero. The rest of the buffer is zero-filled, so
// ptr must really have capacity bytes, and capacity must be at least 1.
void CopyText(void* ptr, const char* text, std::size_t capacity) {
  if (!ptr) return;
  char* out = static_cast<char*>(ptr);
  std::strncpy(out, text, capacity - 1);
  out[capacity - 1] = '\0';
}
}  // namespace

VstIntPtr VST_CALL HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  InstanceLog* log = effect && effect->user ? static_cast<InstanceLog*>(effect->user) : &UnattachedRequests();
  // Logged before the switch, so requests answered with the default 0 are counted too. The ptr
  // argument is not kept.
  log->requests.push_back(HostRequest{opcode, index, value, opt});
  switch (opcode) {
    case audioMasterVersion:
      return kHostVstVersion;
    case audioMasterGetSampleRate:
      return kHostSampleRate;
    case audioMasterGetBlockSize:
      return kHostBlockSize;
    case audioMasterGetVendorString:
      CopyText(ptr, kHostVendor, kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      CopyText(ptr, kHostProduct, kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return kHostVendorVersion;
    case audioMasterSizeWindow:
      return log->acceptsSizeWindow ? 1 : 0;
    default:
      return 0;
  }
}

HostContext::HostContext(const PluginLibrary& library) : library_(library) {
  // The shared log outlives a context, so requests left from an earlier one would otherwise be
  // counted in this one.
  UnattachedRequests().requests.clear();
}

HostContext::~HostContext() {
  // Newest first, the way a host tears down what it built.
  while (!instances_.empty()) Close(instances_.back().effect);
}

AEffect* HostContext::Create(const char* entryName) {
  PluginEntry entry = library_.Entry(entryName);
  if (!entry) {
    Fail("the library does not export %s", entryName);
    return nullptr;
  }
  AEffect* effect = entry(&HostCallback);
  if (!effect) {
    Fail("%s returned no effect record", entryName);
    return nullptr;
  }
  // The log has its own heap block because user keeps its address: growth of instances_ moves the
  // Instance entries but not the logs.
  Instance instance{effect, std::make_unique<InstanceLog>()};
  effect->user = instance.log.get();
  instances_.push_back(std::move(instance));
  return effect;
}

void HostContext::Close(AEffect* effect) {
  auto it = std::find_if(instances_.begin(), instances_.end(),
                         [effect](const Instance& i) { return i.effect == effect; });
  // An effect that is not listed, such as one closed already, is ignored without being
  // dereferenced.
  if (it == instances_.end()) return;
  // The log must outlive the call: the plug-in may still report to the
  // host while it closes.
  std::unique_ptr<InstanceLog> log = std::move(it->log);
  // Erasing here is also what ends the destructor's loop, even for a record with no dispatcher.
  instances_.erase(it);
  if (effect->dispatcher) effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

VstIntPtr HostContext::Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  // The 0 returned here looks like a plug-in's own 0; only the failure count tells them apart.
  if (!effect || !effect->dispatcher) {
    Fail("no dispatcher to send opcode %d to", static_cast<int>(opcode));
    return 0;
  }
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

InstanceLog& HostContext::Log(AEffect* effect) {
  for (Instance& i : instances_) {
    if (i.effect == effect) return *i.log;
  }
  return UnattachedRequests();
}

void HostContext::Fail(const char* format, ...) {
  ++failures_;
  if (failures_ > 1) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  firstFailure_ = text;
}

namespace {
// A local static is built on first use, so registrars in other source files can add checks
// whatever order static initialisation takes.
std::vector<Check>& Checks() {
  static std::vector<Check> checks;
  return checks;
}
}  // namespace

void RegisterCheck(std::string name, CheckFunction run) { Checks().push_back(Check{std::move(name), std::move(run)}); }

const std::vector<Check>& RegisteredChecks() { return Checks(); }

// The rate and block size go in before effMainsChanged switches processing on. The host context
// still owns the instance, and null means Create has failed and recorded why.
AEffect* CreateRunning(HostContext& host, float sampleRate, VstIntPtr blockSize) {
  AEffect* effect = host.Create();
  if (!effect) return nullptr;
  host.Dispatch(effect, effOpen);
  host.Dispatch(effect, effSetSampleRate, 0, 0, nullptr, sampleRate);
  host.Dispatch(effect, effSetBlockSize, 0, blockSize);
  host.Dispatch(effect, effMainsChanged, 0, 1);
  return effect;
}

std::vector<double> Noise(int frames, double scale, unsigned seed) {
  std::vector<double> v(static_cast<std::size_t>(frames));
  std::uint32_t state = seed;
  for (double& x : v) {
    state = state * 1664525u + 1013904223u;  // Numerical Recipes' LCG
    // Dividing by 2^32 gives 0 up to but not including 1, then stretched to -1..1. With seed 0 the
    // first state is 1013904223, which gives about 0.236 and so a sample of about -0.528 times
    // scale.
    x = (static_cast<double>(state) / 4294967296.0 * 2.0 - 1.0) * scale;
  }
  return v;
}

void SetHardest(AEffect* effect) {
  const float kValues[] = {0.5f, 1.0f, 0.3f, 1.0f, 1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 7 && i < effect->numParams; ++i) effect->setParameter(effect, i, kValues[i]);
}

void ProcessDouble(AEffect* effect, const double* left, const double* right, double* outLeft, double* outRight,
                   int frames) {
  // The casts only satisfy the non-const parameter type. The caller must know that the effect
  // supplies processDoubleReplacing, as the pointer is not checked here.
  double* in[] = {const_cast<double*>(left), const_cast<double*>(right)};
  double* out[] = {outLeft, outRight};
  effect->processDoubleReplacing(effect, in, out, frames);
}

bool WithinFullScale(const std::vector<double>& samples) {
  for (double v : samples) {
    // NaN compares false with both limits, so it needs the isfinite test. An empty vector passes.
    if (!std::isfinite(v) || v > 1.0 || v < -1.0) return false;
  }
  return true;
}

namespace {
struct ThreadJob {
  const std::function<void(int)>* body;
  int index;
};

#ifdef _WIN32
DWORD WINAPI ThreadMain(LPVOID job) {
  const ThreadJob* j = static_cast<const ThreadJob*>(job);
  (*j->body)(j->index);
  return 0;
}
#else
void* ThreadMain(void* job) {
  const ThreadJob* j = static_cast<const ThreadJob*>(job);
  (*j->body)(j->index);
  return nullptr;
}
#endif
}  // namespace

bool RunInThreads(int count, const std::function<void(int)>& body) {
  // The Windows runtime of this toolchain has no std::thread.
  std::vector<ThreadJob> jobs;
  // The list is complete before a thread starts, because each thread holds a pointer to its
  // element and a later push_back could move it.
  for (int i = 0; i < count; ++i) jobs.push_back(ThreadJob{&body, i});
  bool started = true;
#ifdef _WIN32
  std::vector<HANDLE> threads;
  for (ThreadJob& job : jobs) {
    HANDLE t = CreateThread(nullptr, 0, &ThreadMain, &job, 0, nullptr);
    if (!t) {
      started = false;
      break;
    }
    threads.push_back(t);
  }
  // Threads that did start are waited for even after a failed start, since they still use jobs and
  // body.
  for (HANDLE t : threads) {
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
  }
#else
  std::vector<pthread_t> threads;
  for (ThreadJob& job : jobs) {
    pthread_t t;
    if (pthread_create(&t, nullptr, &ThreadMain, &job) != 0) {
      started = false;
      break;
    }
    threads.push_back(t);
  }
  for (pthread_t t : threads) pthread_join(t, nullptr);
#endif
  return started;
}

long long HeapBytesInUse() {
#ifdef _WIN32
  HANDLE heaps[64];
  DWORD count = GetProcessHeaps(64, heaps);
  if (count > 64) count = 64;
  long long busy = 0;
  for (DWORD h = 0; h < count; ++h) {
    // The lock keeps other threads from changing the heap during the walk, which starts from the
    // zeroed entry.
    if (!HeapLock(heaps[h])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[h], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    HeapUnlock(heaps[h]);
  }
  return busy;
#else
  struct mallinfo2 info = mallinfo2();
  // uordblks leaves out blocks that malloc mapped separately, so hblkhd is added for large
  // allocations.
  return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

long long EnvironmentCount(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long long n = std::strtoll(text, &end, 10);
  // The whole text must be a positive number: "250" gives 250, while "250x", "0" and "-3" give the
  // fallback.
  return (end && *end == '\0' && n > 0) ? n : fallback;
}

bool CopyFileBytes(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = in ? std::fopen(to.c_str(), "wb") : nullptr;
  bool ok = in && out;
  std::vector<char> buffer(65536);
  std::size_t n;
  while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    ok = std::fwrite(buffer.data(), 1, n, out) == n;
  if (in) std::fclose(in);
  // Buffered bytes may reach the disk only at fclose, so a full disk can first show here.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(to.c_str());
  return ok;
}

}  // namespace lumeta
