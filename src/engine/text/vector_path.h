#pragma once

// Texts are read sixteen bytes at a time with SSE2 where the target has it;
// DERIVE_PORTABLE (the CMake option) builds the portable path instead, so
// that the path of every other architecture is built and tested here too.
#if defined(__SSE2__) && !defined(DERIVE_PORTABLE)
#define DERIVE_SSE2 1
#include <emmintrin.h>
#endif
