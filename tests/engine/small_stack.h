#pragma once

// The small thread stack on which the engine promises to derive every input.

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace derive {

// Sanitizers put redzones around every frame and keep their own records on
// the stack, so they get more; so do unoptimised builds.
#if defined(__SANITIZE_ADDRESS__)
#define DERIVE_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DERIVE_STACK_SANITIZED 1
#endif
#endif

#if defined(DERIVE_STACK_SANITIZED)
inline constexpr std::size_t kPromisedStackBytes = std::size_t{1024} * 1024;
#elif defined(NDEBUG)
inline constexpr std::size_t kPromisedStackBytes = std::size_t{64} * 1024;
#else
inline constexpr std::size_t kPromisedStackBytes = std::size_t{256} * 1024;
#endif

// The promise, or the least stack a thread may have on this platform when
// that is more (128 KiB on arm64, whose pages may be 64 KiB).
inline std::size_t SmallStackBytes() {
  std::size_t bytes = std::max<std::size_t>(kPromisedStackBytes, PTHREAD_STACK_MIN);
  const long least = sysconf(_SC_THREAD_STACK_MIN);
  if (least > 0) bytes = std::max(bytes, static_cast<std::size_t>(least));
  return bytes;
}

// Runs `work(argument)` on a thread of the small stack and waits for it;
// false when the thread could not be made.
[[nodiscard]] inline bool RunOnSmallStack(void* (*work)(void*), void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  const bool made = pthread_attr_setstacksize(&attributes, SmallStackBytes()) == 0 &&
                    pthread_create(&thread, &attributes, work, argument) == 0;
  pthread_attr_destroy(&attributes);
  return made && pthread_join(thread, nullptr) == 0;
}

}  // namespace derive
