#pragma once

// The one way our tools load a plug-in library: the renderer, the test
// host and the cross-platform renderer all open it through this class.

#include "vst/VstAbi.h"

#include <string>

namespace lumeta {

using PluginEntry = AEffect*(VST_CALL*)(audioMasterCallback hostCallback);

// A loaded library, unloaded when the object goes. Hosts keep a plug-in's
// module while any of its instances may live, so an owner closes every
// instance before this object is destroyed.
class PluginLibrary {
 public:
  PluginLibrary() = default;
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // Loads the file at path; a bare file name means the file in the current
  // folder, never one the system's library search would find. False, with
  // the system's reason in Error(), when it cannot be loaded or this object
  // already holds a library.
  bool Open(const std::string& path);
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // Null when the library does not export the name itself.
  PluginEntry Entry(const char* name) const;
  // Whether an address lies inside this library's own image rather than
  // in something it merely links against.
  bool Owns(const void* address) const;

 private:
  void* handle_ = nullptr;
  std::string path_;
  std::string error_;
};

}  // namespace lumeta
