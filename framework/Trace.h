#pragma once

// Trace points mark framework operations with their name, a line and a
// printf-style message. In this build they produce no output and evaluate
// nothing.
#define LUMETA_TRACE(label, ...) \
  do {                           \
  } while (0)
