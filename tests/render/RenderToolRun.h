#pragma once

// Runs lumeta-render as a user would, and makes and reads the files it is
// given, for the renderer's tests.

#include <sndfile.h>

#include <string>
#include <vector>

namespace lumeta {

// A path in this test run's own scratch folder.
std::string Scratch(const std::string& name);
bool Exists(const std::string& path);

// Runs the renderer with --quiet and the arguments (a shell command line),
// its standard error going to Scratch("stderr.txt"); the exit status.
int RunTool(const std::string& arguments);
// Runs a whole shell command, its standard error to Scratch("stderr.txt").
int RunCommand(const std::string& command);
// The same under an unprivileged user, so that file permissions hold even
// for root; the status, or -1 when no such user can run it. Its standard
// error goes to errorFile, which must be writable by that user.
int RunCommandUnprivileged(const std::string& command, const std::string& errorFile);
std::string LastError();
std::string StderrText();
int StderrLines();

std::vector<unsigned char> Slurp(const std::string& path);
void Spit(const std::string& path, const std::vector<unsigned char>& bytes);

void WriteWav(const std::string& path, int channels, int format, const std::vector<double>& interleaved);
std::vector<double> ReadFile(const std::string& path, SF_INFO& info);
// The samples as libsndfile's integers (left-justified to 32 bits), which
// hold every integer format's bits exactly.
std::vector<int> ReadInts(const std::string& path, SF_INFO& info);
std::vector<double> TestSignal(int frames);

}  // namespace lumeta
