/* FLINT's configuration for WebAssembly, in place of the header its own
   configure writes: one thread (the module has none), no BLAS, and FLINT's
   single memory manager, which needs no locks without threads. */
#define FLINT_USES_TLS 0
#define FLINT_REENTRANT 0
#define FLINT_WANT_ASSERT 0
#define FLINT_USES_CPUSET 0
#define FLINT_USES_PTHREAD 0
#define FLINT_USES_BLAS 0
/* WebAssembly rounds to nearest alone and its fesetround does nothing, so
   the bounds of LLL's check in doubles would not hold: without it the check
   is made in MPFR. */
#define FLINT_USES_FENV 0
#define FLINT_DLL
