#include "derivation_pool.h"

#include <algorithm>

#include "stop_signals.h"

namespace derive::console {

namespace {

// Texts a thread takes at once: enough to keep the lock rare, few enough to
// share a short batch fairly.
constexpr std::size_t kSlice = 32;

}  // namespace

DerivationPool::DerivationPool(std::size_t jobs) {
  jobs = std::max<std::size_t>(jobs, 1);
  for (std::size_t i = 0; i < jobs; ++i) engines_.push_back(std::make_unique<Engine>());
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

void DerivationPool::DeriveAll(std::span<const ExprString> texts, std::span<Derivation> results) {
  if (threads_.empty()) {
    for (std::size_t i = 0; i < texts.size(); ++i) results[i] = Own().Derive(texts[i]);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    texts_ = texts;
    results_ = results;
    next_ = 0;
    finished_ = 0;
    ++round_;
  }
  wake_.notify_all();
  Work(Own());
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return finished_ == threads_.size(); });
}

void DerivationPool::Work(Engine& engine) {
  for (;;) {
    std::size_t from = 0;
    std::size_t to = 0;
    {
      const std::lock_guard lock(mutex_);
      from = next_;
      to = std::min(from + kSlice, texts_.size());
      next_ = to;
    }
    if (from >= to) return;
    for (std::size_t i = from; i < to; ++i) results_[i] = engine.Derive(texts_[i]);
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
    Work(*engines_[worker]);
    {
      const std::lock_guard lock(mutex_);
      ++finished_;
    }
    done_.notify_one();
  }
}

}  // namespace derive::console
