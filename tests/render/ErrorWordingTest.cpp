// Whatever goes wrong with a file, the renderer says so in one line of its
// own that names the file, and never passes on the audio library's texts.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/render/RenderToolRun.h"

namespace lumeta {

namespace {

// Every text libsndfile has for its errors ("Format not recognised.",
// "System error : ..."), which must not reach the user.
std::vector<std::string> LibraryTexts() {
  // Codes 1 to 255 are asked for one by one, whether or not the library defines them. Unknown
  // codes get its "No error defined" text, which the filter below drops.
  std::vector<std::string> texts;
  for (int code = 1; code < 256; ++code) {
    std::string text = sf_error_number(code);
    // Texts of eight characters or fewer are left out, since a string that short could turn up by
    // chance inside an honest message or a path.
    if (text.size() > 8 && text.find("No error") == std::string::npos) texts.push_back(text);
  }
  // The bare prefix is added because the system's own reason follows it at run time, so a complete
  // text could not be matched in advance.
  texts.push_back("System error");
  return texts;
}

// The whole of standard error is one line, the renderer's own, saying
// message (which names the file).
void ExpectOwnOneLine(const std::string& stderrText, const std::string& message) {
  // Full equality also fixes the line count: a second line, a missing newline or a stray warning
  // fails here.
  EXPECT_EQ(stderrText, "lumeta-render: " + message + "\n");
  // Built on the first call and then shared by both tests.
  static const std::vector<std::string> kLibraryTexts = LibraryTexts();
  // Once the equality above holds, this can fail only if the expected message itself contains a
  // library text, so it guards the tables of wording below as well.
  for (const std::string& text : kLibraryTexts) EXPECT_EQ(stderrText.find(text), std::string::npos) << stderrText;
}

// One run of the tool: arguments is the command line with paths joined by plain spaces, and
// message is the expected text without the "lumeta-render: " prefix and the newline, which
// ExpectOwnOneLine adds.
struct Case {
  const char* name;
  std::string arguments;
  std::string message;
};

TEST(RenderErrorWording, EachFileProblemHasItsOwnLineNamingTheFile) {
  // A valid input, so that the rows with a bad output path can fail only because of the output.
  WriteWav(Scratch("fine.wav"), 2, SF_FORMAT_PCM_16, TestSignal(2000));
  Spit(Scratch("text.wav"), std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', '\n'});
  Spit(Scratch("empty.wav"), {});
  // The folders carry file extensions, so the name alone does not give them away. mkdir fails if
  // the folder already exists, which stops the test here.
  ASSERT_EQ(mkdir(Scratch("folder.wav").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Scratch("folder.so").c_str(), 0755), 0);
  // A WAV whose 'fmt ' chunk is two bytes long.
  std::vector<unsigned char> shortFormat = {'R', 'I', 'F', 'F', 36, 0, 0, 0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                                            ' ', 2,   0,   0,   0,  1, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
  // The chunk holds the format tag 1 (PCM) and ends before the channel count and rate, so the file
  // is recognisable as a WAV but cannot be described.
  Spit(Scratch("short-format.wav"), shortFormat);
  const std::string fine = Scratch("fine.wav");
  const std::string out = Scratch("unwritten.wav");
  const std::string missing = Scratch("missing.wav");
  const std::string folder = Scratch("folder.wav");
  const std::string text = Scratch("text.wav");
  const std::string empty = Scratch("empty.wav");
  const std::string damaged = Scratch("short-format.wav");
  // The folder "nowhere" is not created, which sets this case apart from an output path that is
  // itself a folder.
  const std::string nowhere = Scratch("nowhere/out.wav");
  const std::string missingPlugin = Scratch("missing.so");
  const std::string pluginFolder = Scratch("folder.so");
  const Case kCases[] = {
      {"missing input", missing + " " + out, "cannot read " + missing + ": there is no such file"},
      {"input is a folder", folder + " " + out, "cannot read " + folder + ": it is a folder, not an audio file"},
      {"input path through a file", fine + "/inner.wav " + out,
       "cannot read " + fine + "/inner.wav: a part of its path is not a folder"},
      {"not audio", text + " " + out,
       "cannot read " + text + ": it is not an audio file of a kind that can be read (WAV, FLAC or AIFF)"},
      {"empty input", empty + " " + out, "cannot read " + empty + ": it is empty"},
      {"damaged header", damaged + " " + out, "cannot read " + damaged + ": its header is damaged or cut short"},
      {"output folder missing", fine + " " + nowhere, "cannot write " + nowhere + ": its folder does not exist"},
      {"output is a folder", fine + " " + folder, "cannot write " + folder + ": it is a folder"},
      {"missing plug-in", "--plugin " + missingPlugin + " " + out,
       "cannot load plug-in " + missingPlugin + ": there is no such file"},
      {"plug-in is a folder", "--plugin " + pluginFolder + " " + out,
       "cannot load plug-in " + pluginFolder + ": it is a folder"},
  };
  // The checks inside are EXPECTs, so one wrong message does not hide the results of the later
  // rows.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(RunTool(c.arguments), 0);
    ExpectOwnOneLine(StderrText(), c.message);
    // The rows share this path, so a file left by one run is also reported for the rows after it.
    EXPECT_FALSE(Exists(out));
  }
  // The exit status and message cannot show whether the failed run removed or replaced the folder
  // it was told to write to, so its type is checked afterwards.
  struct stat status;
  ASSERT_EQ(stat(Scratch("folder.wav").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode)) << "the folder named as output was replaced";
}

// Permissions hold for every user but root, so as root the renderer is
// run as an unprivileged user for these.
TEST(RenderErrorWording, FilesWithoutPermissionAreNamedWithTheReason) {
  // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/lumeta-render-permissions-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // mkdtemp makes the folder with mode 0700, which would keep another user out of it and fail both
  // cases for the wrong reason.
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  const std::string errors = dir + "/stderr.txt";
  const std::string tool = LUMETA_RENDER_TOOL;
  // The cases below expect a non-zero exit, which a tool that could not even start would also
  // give. A harmless --help run tells the two apart first.
  if (RunCommandUnprivileged(tool + " --help >/dev/null", errors) != 0) {
    GTEST_SKIP() << "no unprivileged user can run " << tool;
  }
  const std::string readable = dir + "/readable.wav";
  const std::string unreadable = dir + "/unreadable.wav";
  const std::string locked = dir + "/locked";
  WriteWav(readable, 1, SF_FORMAT_PCM_16, TestSignal(1000));
  WriteWav(unreadable, 1, SF_FORMAT_PCM_16, TestSignal(1000));
  // Set explicitly because the umask may have taken away read permission for other users.
  ASSERT_EQ(chmod(readable.c_str(), 0644), 0);
  // Mode 0 shuts out the owner too, so the case also holds when the test is not run as root.
  ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  // mkdir's mode is reduced by the umask, so chmod sets it again: the folder can be entered and
  // listed but not written to.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const Case kCases[] = {
      {"unreadable input", unreadable + " " + dir + "/out.wav",
       "cannot read " + unreadable + ": there is no permission to read it"},
      {"output folder not writable", readable + " " + locked + "/out.wav",
       "cannot write " + locked + "/out.wav: there is no permission to write in its folder"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(RunCommandUnprivileged(tool + " --quiet " + c.arguments, errors), 0);
    std::vector<unsigned char> text = Slurp(errors);
    ExpectOwnOneLine(std::string(text.begin(), text.end()), c.message);
    // This folder is open to writing, so in the unreadable-input row nothing but the renderer
    // itself keeps an output from appearing here.
    EXPECT_FALSE(Exists(dir + "/out.wav"));
    EXPECT_FALSE(Exists(locked + "/out.wav"));
  }
}

}  // namespace

}  // namespace lumeta
