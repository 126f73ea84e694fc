#pragma once

namespace lumeta {

// The words every host entry point and hook uses for its thread rule, in
// one place. Each such declaration carries exactly one tag in its comment:
//
//   [gui-thread]    The host's user-interface thread: the dispatcher's
//                   requests (open, close, programs, state, editor and the
//                   rest), the LV2 life-cycle calls, and every event of the
//                   editor window, which arrive on the thread that opened it
//                   (the window's timer on Windows, effEditIdle on X11).
//   [audio-thread]  The host's processing thread: the audio callbacks and
//                   LV2 run(), and what they call. No allocation, no lock
//                   but the plug-in's own, no system call.
//   [any-thread]    Either of the two, and possibly both at once for one
//                   instance: setParameter and getParameter, a control's
//                   value hand-over, the process-wide picture cache.
//   [load-time]     The system loader's thread while the library is loaded
//                   or unloaded, under the loader's own lock.
//
// A tag may be followed by one qualifier:
//
//   lock held       The caller holds the plug-in's lock on entry (the
//                   function may take it again: it is re-entrant).
//   no lock         Runs without the plug-in's lock (the editor's redraw
//                   check and redraw pass read control values lock-free).
//   construction    Only while the plug-in object is being built, inside
//                   the entry point or the LV2 instantiation, before any
//                   host call can reach the instance.
//
// for example "// [audio-thread, lock held]" or "// [gui-thread, no lock]".
//
// "While processing" names a state, not a thread: from resume
// (effMainsChanged 1, LV2 activate) to suspend, audio callbacks may arrive
// at any moment. Every [gui-thread] request that touches shared state takes
// the plug-in's lock, so none of them runs in the middle of an audio
// callback. Window-system work never runs under it: opening, idling and
// closing the editor ([gui-thread, no lock]) overlap audio callbacks, take
// the lock only for the short moments that touch shared state, and read
// control values that are handed over lock-free. An audio callback that
// waits for the lock gets it before any other thread takes it again
// (sys/RecursiveLock.h).
//
// In test builds (LUMETA_THREAD_CHECKS) the main rules are also checked at
// run time: the hooks that say "lock held" verify that this thread holds the
// plug-in's lock, the window layers verify that it does not hold it when
// they call the window system, and the editor window's events verify that
// they arrive on the thread that opened it. A broken rule goes to the
// handler, which by default prints the rule and aborts. The shipped build
// has no checks.

using ThreadRuleHandler = void (*)(const char* rule, const char* where) noexcept;

// An opaque number for the calling thread, never 0.
unsigned long long CurrentThreadNumber() noexcept;  // [any-thread]

#if defined(LUMETA_THREAD_CHECKS)

// Installs a handler (null: the default) and answers the previous one.
ThreadRuleHandler SetThreadRuleHandler(ThreadRuleHandler handler) noexcept;  // [any-thread]
void ReportBrokenThreadRule(const char* rule, const char* where) noexcept;  // [any-thread]

#define LUMETA_CHECK_LOCK_HELD(lock, where) \
  do {                                      \
    if (!(lock).HeldByThisThread()) ReportBrokenThreadRule("lock held", (where)); \
  } while (0)
#define LUMETA_CHECK_LOCK_FREE(lock, where) \
  do {                                      \
    if ((lock).HeldByThisThread()) ReportBrokenThreadRule("no lock", (where)); \
  } while (0)
// owner: an unsigned long long holding the CurrentThreadNumber of the thread
// that opened the window (LUMETA_NOTE_OPENING_THREAD), or 0 when none is open.
#define LUMETA_NOTE_OPENING_THREAD(owner) ((owner) = CurrentThreadNumber())
#define LUMETA_CHECK_OPENING_THREAD(owner, where) \
  do {                                            \
    if ((owner) != 0 && (owner) != CurrentThreadNumber()) ReportBrokenThreadRule("gui-thread", (where)); \
  } while (0)

#else

#define LUMETA_CHECK_LOCK_HELD(lock, where) \
  do {                                      \
  } while (0)
#define LUMETA_CHECK_LOCK_FREE(lock, where) \
  do {                                      \
  } while (0)
#define LUMETA_NOTE_OPENING_THREAD(owner) ((void)(owner))
#define LUMETA_CHECK_OPENING_THREAD(owner, where) \
  do {                                            \
  } while (0)

#endif

}  // namespace lumeta
