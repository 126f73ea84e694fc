// Without --plugin the renderer finds the plug-in from where the renderer
// itself is: beside it, in the build tree, or in an installation's VST
// folder; a copied or installed renderer works as the built one does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The renderer copied to folder (made as needed), and the built plug-in
// linked in at plugin when that is not empty.
void Lay(const std::string& folder, const std::string& plugin) {
  ASSERT_TRUE(Shell("mkdir -p " + folder + " && cp " + std::string(LUMETA_RENDER_TOOL) + " " + folder + "/"));
  if (!plugin.empty()) {
    ASSERT_TRUE(Shell("mkdir -p $(dirname " + plugin + ") && ln -s " + RealPath(LUMETA_PLUGIN_PATH) + " " + plugin));
  }
}

std::string Help(const std::string& tool) {
  std::string file = Scratch("help.txt");
  if (std::system((tool + " --help >" + file + " 2>&1").c_str()) != 0) return "";
  std::vector<unsigned char> text = Slurp(file);
  return std::string(text.begin(), text.end());
}

TEST(RenderPluginSearch, ACopiedRendererFindsThePluginPlacedRelativeToIt) {
  const std::string root = RealPath(Scratch("")) + "/layouts";
  struct Case {
    const char* name;
    std::string folder;  // where the renderer goes
    std::string plugin;  // where the plug-in goes
  };
  const Case kCases[] = {
      {"beside the renderer", root + "/beside", root + "/beside/Lumeta.so"},
      {"build tree", root + "/build/tools/render", root + "/build/product/Lumeta.so"},
      {"installed", root + "/usr/bin", root + "/usr/lib/vst/Lumeta.so"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Lay(c.folder, c.plugin);
    const std::string tool = c.folder + "/lumeta-render";
    std::string help = Help(tool);
    EXPECT_NE(help.find("Found: " + c.plugin + "\n"), std::string::npos) << help;
    EXPECT_NE(help.find("first of:\n  " + c.folder + "/Lumeta.so\n"), std::string::npos) << help;
    const std::string out = Scratch(std::string("found-") + std::to_string(&c - kCases) + ".wav");
    EXPECT_EQ(RunCommand(tool + " --quiet --seconds 0.05 " + out), 0) << LastError();
    EXPECT_TRUE(Exists(out));
  }
}

TEST(RenderPluginSearch, WithoutAPluginInAnyPlaceTheRendererSaysWhereItLooked) {
  const std::string folder = RealPath(Scratch("")) + "/alone/bin";
  Lay(folder, "");
  const std::string tool = folder + "/lumeta-render";
  const std::string out = Scratch("alone.wav");
  EXPECT_NE(RunCommand(tool + " --quiet --seconds 0.05 " + out), 0);
  const std::string parent = folder.substr(0, folder.rfind('/'));
  const std::string grandparent = parent.substr(0, parent.rfind('/'));
  EXPECT_EQ(StderrText(), "lumeta-render: no plug-in found (looked for " + folder + "/Lumeta.so, " + grandparent +
                              "/product/Lumeta.so, " + parent + "/lib/vst/Lumeta.so); give --plugin PATH\n");
  EXPECT_FALSE(Exists(out));
  EXPECT_NE(Help(tool).find("None of them exists"), std::string::npos);
  // --plugin still names one anywhere.
  EXPECT_EQ(RunCommand(tool + " --quiet --seconds 0.05 --plugin " + std::string(LUMETA_PLUGIN_PATH) + " " + out), 0)
      << LastError();
  EXPECT_TRUE(Exists(out));
}

TEST(RenderPluginSearch, TheBuiltRendererUsesThePluginOfItsBuildTree) {
  std::string help = Help(LUMETA_RENDER_TOOL);
  std::size_t found = help.find("Found: ");
  ASSERT_NE(found, std::string::npos) << help;
  std::string path = help.substr(found + 7, help.find('\n', found) - found - 7);
  EXPECT_EQ(RealPath(path), RealPath(LUMETA_PLUGIN_PATH));
}

}  // namespace

}  // namespace lumeta
