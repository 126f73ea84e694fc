#pragma once

namespace lumeta {

// The module handle under which the panel's pictures linked into this
// program or library are found with FindResourceBytes: on Windows the
// module containing this code (the pictures are its resources), elsewhere
// the table of pictures embedded at build time.
void* EmbeddedResourceModule() noexcept;  // [any-thread]

}  // namespace lumeta
