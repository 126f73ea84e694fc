/*
 * Checks how PluginLibrary opens a shared library, finds its exports and tells its own addresses
 * from those of other modules. The tests load real libraries from paths given as macros, and also
 * check that a refusal leaves a message in Error().
 */
#include "tools/loader/PluginLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lumeta {

namespace {

// Needs a path with a slash; without one the whole path comes back. FileName then gives the whole
// path too, as npos + 1 wraps to 0.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Runs in the folder of a file and goes back to where it was.
class InFolderOf {
 public:
  explicit InFolderOf(const std::string& path) {
    char here[4096];
    previous_ = getcwd(here, sizeof here) ? here : "/";
    entered_ = chdir(Folder(path).c_str()) == 0;
  }
  // The current folder belongs to the whole process, so later tests would otherwise run in the
  // wrong one.
  ~InFolderOf() { EXPECT_EQ(chdir(previous_.c_str()), 0); }
  bool Entered() const { return entered_; }

 private:
  std::string previous_;
  bool entered_ = false;
};

TEST(PluginLibrary, ABareFileNameIsTheFileInTheCurrentFolder) {
  InFolderOf folder(LUMETA_PLUGIN_PATH);
  ASSERT_TRUE(folder.Entered());
  PluginLibrary library;
  // dlopen searches the library path for a name without a slash, not the current folder, so a bare
  // name needs extra care.
  ASSERT_TRUE(library.Open(FileName(LUMETA_PLUGIN_PATH))) << library.Error();
  EXPECT_NE(library.Entry("VSTPluginMain"), nullptr);
}

TEST(PluginLibrary, AnEntryPointThatOnlyADependencyExportsIsNotThePluginsOwn) {
  PluginLibrary library;
  ASSERT_TRUE(library.Open(LUMETA_BORROWED_ENTRY_PLUGIN)) << library.Error();
  // dlsym on a library's handle also searches its dependencies, so finding the symbol is not
  // enough.
  EXPECT_EQ(library.Entry("VSTPluginMain"), nullptr);
  PluginEntry own = library.Entry("LumetaFixtureOwn");
  EXPECT_NE(own, nullptr);
  EXPECT_TRUE(library.Owns(reinterpret_cast<const void*>(own)));
  // FileName lives in the test program, outside the loaded library.
  EXPECT_FALSE(library.Owns(reinterpret_cast<const void*>(&FileName)));
}

TEST(PluginLibrary, RefusalsAreReportedAndLeaveTheLoadedLibraryAlone) {
  PluginLibrary missing;
  EXPECT_FALSE(missing.Open("/nonexistent/Lumeta.so"));
  EXPECT_NE(missing.Error().find("/nonexistent/Lumeta.so"), std::string::npos) << missing.Error();
  EXPECT_EQ(missing.Entry("VSTPluginMain"), nullptr);
  EXPECT_FALSE(missing.Owns(reinterpret_cast<const void*>(&FileName)));

  PluginLibrary library;
  ASSERT_TRUE(library.Open(LUMETA_PLUGIN_PATH)) << library.Error();
  EXPECT_FALSE(library.Open(LUMETA_BORROWED_ENTRY_PLUGIN));
  EXPECT_NE(library.Error().find("already loaded"), std::string::npos) << library.Error();
  EXPECT_EQ(library.Path(), LUMETA_PLUGIN_PATH);
  EXPECT_NE(library.Entry("VSTPluginMain"), nullptr);
  EXPECT_EQ(library.Entry(nullptr), nullptr);
  EXPECT_EQ(library.Entry("NoSuchExport"), nullptr);
  EXPECT_FALSE(library.Owns(nullptr));
}

}  // namespace

}  // namespace lumeta
