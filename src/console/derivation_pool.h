#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "derivative_form.h"
#include "derive/derive.h"
#include "derive/expr_string.h"

namespace derive::console {

// Engines on threads of their own, one engine and one simplifier workspace
// each, that work through a batch of lines together: the calling thread
// takes a share too, and a batch returns once every line is done. Which
// engine takes which line changes nothing in the results: every derivation
// starts clean.
class DerivationPool {
 public:
  // `jobs` threads in all, the calling one included; at least one.
  explicit DerivationPool(std::size_t jobs);
  ~DerivationPool();
  DerivationPool(const DerivationPool&) = delete;
  DerivationPool& operator=(const DerivationPool&) = delete;

  [[nodiscard]] std::size_t Jobs() const { return engines_.size(); }
  // The engine of the calling thread.
  [[nodiscard]] Engine& Own() { return *engines_.front(); }

  // The workspace of the calling thread.
  [[nodiscard]] SimplifierWorkspace& OwnWorkspace() { return *workspaces_.front(); }

  // task(i, engine, workspace) for every i below count, on all threads.
  using Task = std::function<void(std::size_t, Engine&, SimplifierWorkspace&)>;
  void RunAll(std::size_t count, const Task& task);

  // RunAll in two halves, so that the calling thread can do something else
  // meanwhile: Start hands the batch to the other threads and returns;
  // Finish takes a share too and returns once every task is done. `task`
  // must live until then; one batch at a time. With one job, Start does the
  // whole batch.
  void Start(std::size_t count, const Task& task);
  void Finish();
  // Leaves the tasks of the batch not yet begun undone: Finish then waits
  // only for those under way.
  void Abandon();

  // results[i] becomes the derivation of texts[i], for every i.
  void DeriveAll(std::span<const ExprString> texts, std::span<Derivation> results);

 private:
  // Takes lines in slices from the shared cursor until none is left.
  void Work(std::size_t worker);
  void WorkerLoop(std::size_t worker);

  std::vector<std::unique_ptr<Engine>> engines_;
  std::vector<std::unique_ptr<SimplifierWorkspace>> workspaces_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::size_t round_ = 0;     // counts the batches handed out
  std::size_t finished_ = 0;  // workers done with the current round
  bool stopping_ = false;
  bool started_ = false;  // a batch has been started and not finished

  // The current batch.
  const Task* task_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // the first line not yet taken; under mutex_
};

}  // namespace derive::console
