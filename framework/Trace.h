#pragma once

// Trace points mark framework operations with their name, a line and a
// printf-style message. In this build they produce no output: the call sits
// in a branch that is never taken, so its arguments and their format are
// still checked by the compiler, but no code is generated and nothing is
// evaluated at run time.
namespace lumeta {

#if defined(__GNUC__)
__attribute__((format(printf, 3, 4)))
#endif
inline void LumetaTraceDiscard(const char* /*label*/, int /*line*/, const char* /*format*/, ...) noexcept {}

}  // namespace lumeta

#define LUMETA_TRACE(label, line, ...)                        \
  do {                                                        \
    if (false) LumetaTraceDiscard((label), (line), __VA_ARGS__); \
  } while (0)
