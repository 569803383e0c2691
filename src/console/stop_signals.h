#pragma once

#include <signal.h>

namespace derive::console {

// SIGINT, SIGTERM and SIGHUP end a run cleanly: the line being written is
// finished, nothing more is read or derived, and the program then ends by
// that same signal, so that the shell reports 128 + its number. A second
// one ends the program at once.
//
// Installs the handlers. A signal that was ignored when the program
// started (nohup, a job in the background) stays ignored.
void CatchStopSignals();

// The stop signal that has come, or 0.
[[nodiscard]] int StopSignal();

// Waits until `fd` can be read without waiting (data, its end or an error
// is there), or a stop signal has come: false for the signal. A signal that
// comes between the look at it and the wait still ends the wait.
[[nodiscard]] bool AwaitInputOrStop(int fd);

// Blocks the stop signals in the calling thread, and in every thread it
// starts meanwhile, for the life of the object. Worker threads are started
// under one, so that the signals reach the thread that reads and writes.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked();
  ~StopSignalsBlocked();
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// Ends the program by `signal`, as its default action would have.
[[noreturn]] void EndBySignal(int signal);

}  // namespace derive::console
