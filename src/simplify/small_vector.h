#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

#include "expression.h"

namespace derive::simplify {

// A list of plain values that holds its first N in place and the rest in
// the arena it is given (so it lives no longer than the NodeScope it was
// filled in): the lists of terms and factors that the simplifier builds
// and drops by the thousand cost no allocation.
template <typename T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static_assert(alignof(T) <= Arena::kAlign);

 public:
  explicit SmallVector(Arena& arena) : arena_(&arena), data_(inline_.values) {}
  SmallVector(Arena& arena, std::span<const T> values) : SmallVector(arena) { Append(values); }
  // A copy holds its first N in a place of its own; a list grown into the
  // arena is shared, as it was before the place was kept as a pointer.
  SmallVector(const SmallVector& other)
      : arena_(other.arena_),
        data_(inline_.values),
        size_(other.size_),
        capacity_(other.capacity_) {
    if (other.data_ != other.inline_.values) {
      data_ = other.data_;
      return;
    }
    std::copy(other.data_, other.data_ + size_, data_);
  }
  SmallVector& operator=(const SmallVector&) = delete;
  ~SmallVector() = default;

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  // Kept as a pointer, so that an element is reached without asking where
  // the elements are.
  [[nodiscard]] T* data() { return data_; }
  [[nodiscard]] const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  operator std::span<const T>() const { return {data_, size_}; }  // NOLINT

  // Always inline: called in every loop that builds a list.
  [[gnu::always_inline]] void push_back(const T& value) {
    if (size_ == capacity_) Grow(size_ + 1);
    data()[size_++] = value;
  }
  void Append(std::span<const T> values) {
    Reserve(size_ + values.size());
    std::copy(values.begin(), values.end(), data() + size_);
    size_ += values.size();
  }
  void PushFront(const T& value) {
    Reserve(size_ + 1);
    T* d = data();
    std::copy_backward(d, d + size_, d + size_ + 1);
    d[0] = value;
    ++size_;
  }
  void Erase(std::size_t i) {
    T* d = data();
    std::copy(d + i + 1, d + size_, d + i);
    --size_;
  }
  void Truncate(std::size_t size) { size_ = std::min(size_, size); }

 private:
  void Reserve(std::size_t wanted) {
    if (wanted > capacity_) Grow(wanted);
  }
  // Out of line, so that the common call, with room, stays small enough
  // to be inlined.
  [[gnu::noinline]] void Grow(std::size_t wanted) {
    const std::size_t capacity = std::max(wanted, capacity_ * 2);
    // T is a pointer at times (Expr): its own size is the one meant.
    T* grown = static_cast<T*>(
        arena_->Allocate(capacity * sizeof(T)));  // NOLINT(bugprone-sizeof-expression)
    std::copy(data_, data_ + size_, grown);
    data_ = grown;
    capacity_ = capacity;
  }

  // Room for the first N, left unmade until written, so that T need not
  // have a default constructor.
  union Inline {
    Inline() {}
    T values[N];
  };

  Arena* arena_;
  Inline inline_;
  T* data_;  // inline_.values, or the arena's memory once grown past N
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
};

}  // namespace derive::simplify
