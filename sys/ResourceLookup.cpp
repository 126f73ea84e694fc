/*
 * Finds a resource's bytes by type name and number, in a table of embedded records or, on Windows,
 * in a module's resource section. Both searches write data and size only once they have succeeded.
 * Elsewhere FindResourceBytes takes its module as such a table.
 */
#include "sys/ResourceLookup.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lumeta {

bool FindEmbeddedResource(void* table, const char* type, int id, const unsigned char** data,
                          std::size_t* size) noexcept {
  if (!table || !type || !data || !size) return false;
  const EmbeddedResourceTable* resources = static_cast<const EmbeddedResourceTable*>(table);
  if (!resources->entries) return false;
  // The first match wins if a type and id occur twice; a count of 0 finds nothing.
  for (int i = 0; i < resources->count; ++i) {
    const EmbeddedResource& entry = resources->entries[i];
    if (entry.id != id || !entry.type || std::strcmp(entry.type, type) != 0) continue;
    *data = entry.data;
    *size = entry.size;
    return true;
  }
  return false;
}

#ifdef _WIN32

bool FindResourceBytes(void* module, const char* type, int id, const unsigned char** data,
                       std::size_t* size) noexcept {
  // MAKEINTRESOURCEA keeps only 16 bits, so without the range check 65537 would look up resource
  // 1.
  if (!type || !data || !size || id < 0 || id > 0xFFFF) return false;
  HMODULE handle = static_cast<HMODULE>(module);
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(id), type);
  if (!found) return false;
  DWORD bytes = SizeofResource(handle, found);
  HGLOBAL loaded = LoadResource(handle, found);
  if (!loaded) return false;
  const void* locked = LockResource(loaded);
  if (!locked) return false;
  *data = static_cast<const unsigned char*>(locked);
  *size = bytes;
  return true;
}

void* ModuleContaining(const void* address) noexcept {
  HMODULE module = nullptr;
  // The first flag makes the call read its argument as an address, not a name; the second leaves
  // the reference count alone, so no FreeLibrary is owed and the handle does not keep the module
  // loaded.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module)) {
    return nullptr;
  }
  return module;
}

#else

bool FindResourceBytes(void* module, const char* type, int id, const unsigned char** data,
                       std::size_t* size) noexcept {
  return FindEmbeddedResource(module, type, id, data, size);
}

void* ModuleContaining(const void*) noexcept { return nullptr; }

#endif

}  // namespace lumeta
