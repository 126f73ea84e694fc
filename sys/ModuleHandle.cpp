/*
 * Holds the module handle in one atomic pointer, null until SetModuleHandle stores one.
 */
#include "sys/ModuleHandle.h"

#include <atomic>

namespace lumeta {

namespace {
std::atomic<void*> gModuleHandle{nullptr};
}

void SetModuleHandle(void* handle) noexcept { gModuleHandle.store(handle); }
void* GetModuleHandleValue() noexcept { return gModuleHandle.load(); }

}  // namespace lumeta
