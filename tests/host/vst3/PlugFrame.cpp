#include "tests/host/vst3/PlugFrame.h"

#include <cstddef>
#include <thread>

#ifndef _WIN32
#include <poll.h>
#endif

#include "vst3/Vst3Query.h"
#include "vst3/Vst3Uid.h"

namespace lumeta {

using namespace vst3;

namespace {

using Clock = std::chrono::steady_clock;

// Drops every registration of handler, with the reference each kept;
// false when there was none.
template <typename Registration, typename Handler>
bool DropRegistrations(std::vector<Registration>& registrations, Handler* handler) {
  bool found = false;
  for (std::size_t i = 0; i < registrations.size();) {
    if (registrations[i].handler == handler) {
      registrations.erase(registrations.begin() + static_cast<std::ptrdiff_t>(i));
      handler->release();
      found = true;
    } else {
      ++i;
    }
  }
  return found;
}

}  // namespace

// What the view left registered goes with the frame, as a host drops its
// sources when the window goes.
PlugFrame::~PlugFrame() {
  for (const FdRegistration& r : fds_) r.handler->release();
  for (const TimerRegistration& r : timers_) r.handler->release();
}

tresult PlugFrame::queryInterface(const TUID iid, void** obj) noexcept {
  if (SameIid(iid, kIRunLoopIid.bytes)) ++runLoopQueries_;
  const InterfaceOffer offers[] = {
      {&kFUnknownIid, static_cast<IPlugFrame*>(this)},
      {&kIPlugFrameIid, static_cast<IPlugFrame*>(this)},
      {&kIRunLoopIid, offerRunLoop_ ? static_cast<IRunLoop*>(this) : nullptr},
  };
  return AnswerQuery(iid, obj, offers);
}

// The host owns its frame; the count only shows what the plug-in kept.
uint32 PlugFrame::addRef() noexcept { return ++references_; }
uint32 PlugFrame::release() noexcept { return --references_; }

// The order a host keeps: its window first, so that the view's window
// fits in it when onSize makes the view take the size.
tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) noexcept {
  if (!view || !newSize) return kInvalidArgument;
  const int width = newSize->right - newSize->left;
  const int height = newSize->bottom - newSize->top;
  if (!agrees_) {
    requests_.push_back(SizeRequest{width, height, kNotImplemented});
    return kResultFalse;
  }
  if (resizeParent_) resizeParent_(width, height);
  ViewRect given = *newSize;
  const tresult answer = view->onSize(&given);
  requests_.push_back(SizeRequest{width, height, answer});
  return answer == kResultOk ? kResultOk : kResultFalse;
}

tresult PlugFrame::registerEventHandler(IEventHandler* handler, int fd) noexcept {
  if (!handler || fd < 0) return kInvalidArgument;
  handler->addRef();
  fds_.push_back(FdRegistration{handler, fd});
  return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(IEventHandler* handler) noexcept {
  const bool found = DropRegistrations(fds_, handler);
  if (!found) ++strayUnregisters_;
  return found ? kResultOk : kResultFalse;
}

tresult PlugFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) noexcept {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  timers_.push_back(TimerRegistration{handler, milliseconds, Clock::now() + std::chrono::milliseconds(milliseconds)});
  return kResultOk;
}

tresult PlugFrame::unregisterTimer(ITimerHandler* handler) noexcept {
  const bool found = DropRegistrations(timers_, handler);
  if (!found) ++strayUnregisters_;
  return found ? kResultOk : kResultFalse;
}

void PlugFrame::Run(int ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
#ifdef _WIN32
  std::this_thread::sleep_until(end);
#else
  for (;;) {
    Clock::time_point now = Clock::now();
    Clock::time_point wake = end;
    for (const TimerRegistration& t : timers_) wake = t.due < wake ? t.due : wake;
    long long wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    std::vector<pollfd> watched;
    for (const FdRegistration& r : fds_) watched.push_back(pollfd{r.fd, POLLIN, 0});
    poll(watched.data(), watched.size(), wait > 0 ? static_cast<int>(wait) : 0);
    // A callback may unregister itself or others: each call is made only
    // while its registration still stands.
    for (const pollfd& p : watched) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      for (const FdRegistration& r : std::vector<FdRegistration>(fds_)) {
        bool still = false;
        for (const FdRegistration& s : fds_) still = still || (s.handler == r.handler && s.fd == r.fd);
        if (still && r.fd == p.fd) {
          ++fdCalls_;
          r.handler->onFDIsSet(r.fd);
        }
      }
    }
    now = Clock::now();
    std::vector<ITimerHandler*> due;
    for (TimerRegistration& t : timers_) {
      if (t.due <= now) {
        due.push_back(t.handler);
        t.due = now + std::chrono::milliseconds(t.milliseconds);
      }
    }
    for (ITimerHandler* handler : due) {
      bool still = false;
      for (const TimerRegistration& t : timers_) still = still || t.handler == handler;
      if (still) {
        ++timerCalls_;
        handler->onTimer();
      }
    }
    if (Clock::now() >= end) break;
  }
#endif
}

}  // namespace lumeta
