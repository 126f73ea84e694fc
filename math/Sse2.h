#pragma once

// The one test for SSE2 double arithmetic: the maths and the engine keep two
// lanes in one register where it holds, and fall back to scalar code with
// the same operations in the same order where it does not. gcc and clang
// define __SSE2__ (on i686 only with -msse2, which the build passes);
// MSVC says it through _M_X64 or _M_IX86_FP.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define LUMETA_SSE2 1
#include <emmintrin.h>
#else
#define LUMETA_SSE2 0
#endif
