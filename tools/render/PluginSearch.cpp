#include "tools/render/PluginSearch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lumeta {

namespace {

constexpr char kPluginFile[] = "Lumeta.so";

// The parent of a folder, by name: the program's folder comes from the
// system with every link resolved, so ".." needs no look at the disk.
std::string Parent(const std::string& folder) {
  std::size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return folder.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

std::string PluginSearch::ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return Parent(path);
}

std::vector<std::string> PluginSearch::Places(const std::string& folder) {
  if (folder.empty()) return {};
  // The build tree puts the renderer in tools/render/ and the plug-in in
  // product/; an installation puts the renderer in bin/ and the plug-in in
  // lib/vst/ under the same prefix.
  return {Join(folder, kPluginFile), Join(Join(Parent(Parent(folder)), "product"), kPluginFile),
          Join(Join(Join(Parent(folder), "lib"), "vst"), kPluginFile)};
}

std::string PluginSearch::Find(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    struct stat status;
    if (stat(place.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return place;
  }
  return "";
}

}  // namespace lumeta
