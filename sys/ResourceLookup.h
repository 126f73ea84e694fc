#pragma once

#include <cstddef>

namespace lumeta {

// One embedded resource: the pictures of a build without a resource
// section (every system but Windows) are linked in as such records.
struct EmbeddedResource {
  const char* type;  // resource type name, e.g. "PNG"
  int id;
  const unsigned char* data;
  std::size_t size;  // bytes
};

// What a "module handle" points at where resources are embedded records.
struct EmbeddedResourceTable {
  const EmbeddedResource* entries;
  int count;
};

// Signature shared by the lookups below, so that callers can be pointed at
// a fixture table in tests.
using ResourceFinder = bool (*)(void* module, const char* type, int id, const unsigned char** data,
                                std::size_t* size) noexcept;

// Finds resource (type, id) of a module and answers its bytes in place (no
// copy; they live as long as the module). On Windows the module is an
// HMODULE (null: the program's own executable); elsewhere it is an
// EmbeddedResourceTable. False, with data and size untouched, when absent.
bool FindResourceBytes(void* module, const char* type, int id, const unsigned char** data,
                       std::size_t* size) noexcept;  // [any-thread]

// The lookup in an EmbeddedResourceTable, on every system; type names are
// compared exactly.
bool FindEmbeddedResource(void* table, const char* type, int id, const unsigned char** data,
                          std::size_t* size) noexcept;  // [any-thread]

// The module whose image contains the given address: on Windows its
// HMODULE, so that code can find resources linked into its own DLL or
// program; null elsewhere.
void* ModuleContaining(const void* address) noexcept;  // [any-thread]

}  // namespace lumeta
