#pragma once

// A VST3 module loaded the way a host loads it: the binary found inside
// the bundle folder, the system's entry function called right after
// loading and the exit function before unloading, and the factory held
// while it is open.

#include <memory>
#include <string>

#include "tools/loader/PluginLibrary.h"
#include "vst3/Vst3Interfaces.h"

namespace lumeta {

class Vst3Bundle {
 public:
  Vst3Bundle() = default;
  Vst3Bundle(const Vst3Bundle&) = delete;
  Vst3Bundle& operator=(const Vst3Bundle&) = delete;
  ~Vst3Bundle() { Close(); }

  // <bundle>/Contents/<arch>/<bundle's name><suffix>.
  static std::string BinaryOf(const std::string& bundlePath);

  // Loads the bundle's binary for this target; false with the reason in
  // Error() when it cannot be loaded, lacks an export, its entry function
  // refuses or it gives no factory.
  bool Open(const std::string& bundlePath) { return OpenBinary(BinaryOf(bundlePath)); }
  bool OpenBinary(const std::string& binaryPath);
  // Releases the factory, calls the exit function and unloads; answers the
  // exit function's answer (true when nothing was open).
  bool Close();

  const std::string& Error() const { return error_; }
  const std::string& BinaryPath() const { return binaryPath_; }
  const PluginLibrary* Library() const { return library_.get(); }
  vst3::IPluginFactory* Factory() const { return factory_; }
  // What the factory's last release answered when the module was closed.
  vst3::uint32 FactoryReleaseCount() const { return factoryRelease_; }

  // An export of the binary by its exact name, or null.
  void* Export(const char* name) const;

 private:
  std::unique_ptr<PluginLibrary> library_;
  std::string binaryPath_;
  std::string error_;
  vst3::IPluginFactory* factory_ = nullptr;
  vst3::uint32 factoryRelease_ = 0;
  bool entered_ = false;
};

}  // namespace lumeta
