#pragma once

namespace lumeta {

// The plug-in module's handle, written once by the module-load hook (on
// Windows the HINSTANCE from DllMain; elsewhere the table of resources
// embedded into the library). Editors use it to find their pictures.
void SetModuleHandle(void* handle) noexcept;
void* GetModuleHandleValue() noexcept;

}  // namespace lumeta
