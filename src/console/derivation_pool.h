#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "derive/derive.h"
#include "derive/expr_string.h"

namespace derive::console {

// Engines on threads of their own, one engine each, that derive a batch of
// texts together: the calling thread takes a share too, and DeriveAll
// returns once every text is derived. Which engine derives which text
// changes nothing in the results: every derivation starts clean.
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

  // results[i] becomes the derivation of texts[i], for every i.
  void DeriveAll(std::span<const ExprString> texts, std::span<Derivation> results);

 private:
  // Takes texts in slices from the shared cursor until none is left.
  void Work(Engine& engine);
  void WorkerLoop(std::size_t worker);

  std::vector<std::unique_ptr<Engine>> engines_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::size_t round_ = 0;     // counts the batches handed out
  std::size_t finished_ = 0;  // workers done with the current round
  bool stopping_ = false;

  // The current batch.
  std::span<const ExprString> texts_;
  std::span<Derivation> results_;
  std::size_t next_ = 0;  // the first text not yet taken; under mutex_
};

}  // namespace derive::console
