#pragma once

#include <string>
#include <vector>

namespace lumeta {

// Where the renderer finds the plug-in when it is given none: beside the
// renderer itself, in the build tree it was built in, or where an
// installation keeps VST plug-ins. Paths follow the renderer's own
// location, not the place it was built, so a copied or installed renderer
// works.
class PluginSearch {
 public:
  // The folder of the running program, "" when the system does not say.
  static std::string ProgramFolder();
  // The places in the order they are tried, for a program in folder.
  static std::vector<std::string> Places(const std::string& folder);
  // The first place that holds a file, "" when none does.
  static std::string Find(const std::vector<std::string>& places);
};

}  // namespace lumeta
