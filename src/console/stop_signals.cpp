#include "stop_signals.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace derive::console {

namespace {

// The console's one piece of process-wide state: a signal handler can do
// no more than set a flag, and the loops that must stop between two lines
// look at it there.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may only set a lock-free atomic");

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

void OnStop(int signal) {
  stopSignal.store(signal, std::memory_order_relaxed);
  // libedit reads a key with read(2) alone: a signal just before it would
  // leave it waiting for a key. The alarm ends that read a second later.
  alarm(1);
}

// Its only work is to end the system call that it interrupts.
void OnAlarm(int /*signal*/) {}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;  // no SA_RESTART: a read that waits must end
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchStopSignals() {
  for (const int signal : kStopSignals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) continue;
    Install(signal, OnStop, SA_RESETHAND);
  }
  Install(SIGALRM, OnAlarm, 0);
}

int StopSignal() { return stopSignal.load(std::memory_order_relaxed); }

bool AwaitInputOrStop(int fd) {
  // Blocked from the look at the flag until ppoll lets them in for its
  // wait, the signals cannot come in between.
  const sigset_t stops = StopSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  pollfd wanted{fd, POLLIN, 0};
  while (StopSignal() == 0) {
    // An error or a hang-up counts as ready: the read then reports it.
    if (ppoll(&wanted, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return StopSignal() == 0;
}

StopSignalsBlocked::StopSignalsBlocked() {
  const sigset_t stops = StopSet();
  pthread_sigmask(SIG_BLOCK, &stops, &previous_);
}

StopSignalsBlocked::~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void EndBySignal(int signal) {
  Install(signal, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // should the signal not end it after all
}

}  // namespace derive::console
