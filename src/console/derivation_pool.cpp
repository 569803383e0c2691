#include "derivation_pool.h"

#include <algorithm>

#include "stop_signals.h"

namespace derive::console {

namespace {

// Texts a thread takes at once: enough to keep the lock rare, few enough to
// share a short batch fairly.
constexpr std::size_t kSlice = 32;

// Smaller slices towards the end of a batch, so that the threads finish it
// together rather than wait for the one with the last full slice.
std::size_t SliceOf(std::size_t left, std::size_t jobs) {
  return std::clamp<std::size_t>(left / (2 * jobs), 1, kSlice);
}

}  // namespace

DerivationPool::DerivationPool(std::size_t jobs) {
  jobs = std::max<std::size_t>(jobs, 1);
  for (std::size_t i = 0; i < jobs; ++i) scratches_.push_back(std::make_unique<LineScratch>());
  // The workers never take a stop signal: the thread that reads must.
  const StopSignalsBlocked blocked;
  for (std::size_t worker = 1; worker < jobs; ++worker) {
    threads_.emplace_back([this, worker] { WorkerLoop(worker); });
  }
}

DerivationPool::~DerivationPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void DerivationPool::RunAll(std::size_t count, const Task& task) {
  Start(count, task);
  Finish();
}

void DerivationPool::Start(std::size_t count, const Task& task) {
  if (threads_.empty()) {
    for (std::size_t i = 0; i < count; ++i) task(i, Own());
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    ++round_;
  }
  started_ = true;
  wake_.notify_all();
}

void DerivationPool::Finish() {
  if (!started_) return;
  started_ = false;
  Work(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return finished_ == threads_.size(); });
}

void DerivationPool::Abandon() {
  const std::lock_guard lock(mutex_);
  next_ = count_;
}

void DerivationPool::Work(std::size_t worker) {
  LineScratch& scratch = *scratches_[worker];
  for (;;) {
    std::size_t from = 0;
    std::size_t to = 0;
    const Task* task = nullptr;
    {
      const std::lock_guard lock(mutex_);
      from = next_;
      to = std::min(from + SliceOf(count_ - from, scratches_.size()), count_);
      next_ = to;
      task = task_;
    }
    if (from >= to) return;
    for (std::size_t i = from; i < to; ++i) (*task)(i, scratch);
  }
}

void DerivationPool::WorkerLoop(std::size_t worker) {
  std::size_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this, seen] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
    }
    Work(worker);
    {
      const std::lock_guard lock(mutex_);
      ++finished_;
    }
    done_.notify_one();
  }
}

}  // namespace derive::console
