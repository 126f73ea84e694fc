// lumeta-lv2-turtle: writes the bundle's manifest.ttl, its plug-in
// description and presets.ttl from the product itself.
//
//   lumeta-lv2-turtle OUTPUT_DIR BINARY [UI_BINARY]

#include <cstdio>
#include <memory>
#include <string>

#include "framework/IEffectBase.h"
#include "lv2/Lv2Turtle.h"
#include "lv2/bundle/LumetaLv2Product.h"

namespace lumeta {

namespace {

// Reports its own failures on stderr, so callers need only pass on the result.
bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode keeps line ends as they are on every platform.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::fprintf(stderr, "lumeta-lv2-turtle: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes the buffer, so a full disk may show up only here. The call stands before ok so
  // that the file is closed even after a failed write.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::fprintf(stderr, "lumeta-lv2-turtle: writing %s failed\n", path.c_str());
  return ok;
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

// Exits with 2 for wrong arguments, 1 when the plug-in or a file cannot be made, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: lumeta-lv2-turtle OUTPUT_DIR BINARY [UI_BINARY]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::string uiBinary = argc == 4 ? argv[3] : "";
  // A copy, because the next line may change it and the original is a shared constant.
  Lv2ProductInfo product = LumetaLv2Product();
  // Clearing the URI drops the UI from both the manifest and the description.
  if (uiBinary.empty()) product.uiUri = nullptr;
  std::unique_ptr<IEffectBase> effect(product.createEffect());
  if (!effect) {
    std::fprintf(stderr, "lumeta-lv2-turtle: cannot create the plug-in\n");
    return 1;
  }
  Lv2Turtle turtle(*effect, product);
  // Read the parameters' defaults before the programs are recalled.
  const std::string description = turtle.PluginDescription() + turtle.UiDescription();
  const std::vector<Lv2Turtle::Preset> presets = turtle.DistinctPresets();
  bool ok = WriteFile(dir + "/manifest.ttl", turtle.Manifest(argv[2], uiBinary, presets));
  // The write stands before ok, so one failed file does not keep the others from being tried.
  ok = WriteFile(dir + "/" + turtle.DescriptionFile(), description) && ok;
  ok = WriteFile(dir + "/presets.ttl", turtle.PresetDescription(presets)) && ok;
  return ok ? 0 : 1;
}
