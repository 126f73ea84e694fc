#pragma once

namespace lumeta {

// Test programs that link AllocationCounter.cpp replace the global
// operator new with one that counts, so a test can prove a path allocates
// nothing: compare the count before and after it.
long AllocationCount() noexcept;

}  // namespace lumeta
