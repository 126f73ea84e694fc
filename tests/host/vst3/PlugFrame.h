#pragma once

// The host's IPlugFrame around an editor view and, for Linux hosts, the
// IRunLoop that the view finds through it: the host's UI thread watches
// the descriptors and runs the timers the view registers, and nothing
// else drives the view. Registrations are kept with a reference each, as
// a host may keep them.

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class PlugFrame final : public vst3::IPlugFrame, public vst3::IRunLoop {
 public:
  // offerRunLoop false: a frame that answers no IRunLoop, as on Windows or
  // in a host that has none.
  explicit PlugFrame(bool offerRunLoop) : offerRunLoop_(offerRunLoop) {}
  PlugFrame(const PlugFrame&) = delete;
  PlugFrame& operator=(const PlugFrame&) = delete;
  ~PlugFrame();

  // A host that agrees to a size the view asks for: it gives its own
  // window that size (resizeParent), tells the view with onSize and
  // answers with what onSize answered. Without it every request is
  // refused, as by a host whose window has a fixed size.
  void AgreeToResize(std::function<void(int width, int height)> resizeParent) {
    resizeParent_ = std::move(resizeParent);
    agrees_ = true;
  }

  struct SizeRequest {
    int width, height;
    vst3::tresult onSizeAnswer;  // kNotImplemented when the host refused
  };
  const std::vector<SizeRequest>& Requests() const { return requests_; }

  struct FdRegistration {
    vst3::IEventHandler* handler;
    int fd;
  };
  struct TimerRegistration {
    vst3::ITimerHandler* handler;
    vst3::uint64 milliseconds;
    std::chrono::steady_clock::time_point due;
  };

  const std::vector<FdRegistration>& Fds() const { return fds_; }
  const std::vector<TimerRegistration>& Timers() const { return timers_; }
  int RunLoopQueries() const { return runLoopQueries_; }
  int ResizeRequests() const { return static_cast<int>(requests_.size()); }
  int FdCalls() const { return fdCalls_; }
  int TimerCalls() const { return timerCalls_; }
  // Calls to unregister what was not registered.
  int StrayUnregisters() const { return strayUnregisters_; }
  unsigned ExtraReferences() const { return references_.load() - 1; }

  // Runs the host's UI loop for ms milliseconds: every registered
  // descriptor that is readable gets onFDIsSet, every timer that is due
  // onTimer. Linux only; elsewhere it only waits.
  void Run(int ms);

  vst3::tresult LUMETA_VST3_CALL queryInterface(const vst3::TUID iid, void** obj) noexcept override;  // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL addRef() noexcept override;                                           // [any-thread]
  vst3::uint32 LUMETA_VST3_CALL release() noexcept override;                                          // [any-thread]

  vst3::tresult LUMETA_VST3_CALL resizeView(vst3::IPlugView* view,
                                            vst3::ViewRect* newSize) noexcept override;  // [gui-thread]

  vst3::tresult LUMETA_VST3_CALL registerEventHandler(vst3::IEventHandler* handler,
                                                      int fd) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL
  unregisterEventHandler(vst3::IEventHandler* handler) noexcept override;  // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL registerTimer(vst3::ITimerHandler* handler,
                                               vst3::uint64 milliseconds) noexcept override;       // [gui-thread]
  vst3::tresult LUMETA_VST3_CALL unregisterTimer(vst3::ITimerHandler* handler) noexcept override;  // [gui-thread]

 private:
  bool offerRunLoop_;
  bool agrees_ = false;
  std::function<void(int, int)> resizeParent_;
  std::vector<SizeRequest> requests_;
  std::vector<FdRegistration> fds_;
  std::vector<TimerRegistration> timers_;
  std::atomic<unsigned> references_{1};
  int runLoopQueries_ = 0;
  int fdCalls_ = 0;
  int timerCalls_ = 0;
  int strayUnregisters_ = 0;
};

}  // namespace lumeta
