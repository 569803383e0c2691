#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "derive/pipeline.h"

namespace derive::console {

// Threads that answer a batch of lines together, each with a scratch of its
// own (an engine and the simplifier's memory): the calling thread takes a
// share too, and a batch returns once every line is done. Which thread
// takes which line changes nothing in the results: every line starts clean.
class DerivationPool {
 public:
  // `jobs` threads in all, the calling one included; at least one.
  explicit DerivationPool(std::size_t jobs);
  ~DerivationPool();
  DerivationPool(const DerivationPool&) = delete;
  DerivationPool& operator=(const DerivationPool&) = delete;

  [[nodiscard]] std::size_t Jobs() const { return scratches_.size(); }
  // The scratch of the calling thread.
  [[nodiscard]] LineScratch& Own() { return *scratches_.front(); }

  // task(i, scratch) for every i below count, on all threads.
  using Task = std::function<void(std::size_t, LineScratch&)>;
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

 private:
  // Takes lines in slices from the shared cursor until none is left.
  void Work(std::size_t worker);
  void WorkerLoop(std::size_t worker);

  std::vector<std::unique_ptr<LineScratch>> scratches_;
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
