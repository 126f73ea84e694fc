// lumeta-render: renders an audio file (or a built-in demo signal) through
// the Lumeta plug-in, loaded the way a host loads it.

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lv2/bundle/LumetaLv2Description.h"
#include "tools/render/DemoSignal.h"
#include "tools/render/InputFile.h"
#include "tools/render/OutputFile.h"
#include "tools/render/ParameterText.h"
#include "tools/render/PluginHost.h"
#include "tools/render/PluginSearch.h"

namespace lumeta {

namespace {

// The sample rates the renderer accepts, for input files and the demo alike;
// outside them the plug-in's sweep and smoothing times lose their meaning.
constexpr double kMinRate = 8000.0;
constexpr double kMaxRate = 768000.0;

// What the command line asked for. An empty string means the option or file was not given, and the
// demo fields count only without an input.
struct Options {
  std::string plugin;  // "" means the one PluginSearch finds
  std::string input;
  std::string output;
  std::string program;
  // Kept in command-line order, so when a parameter is set twice the later value is applied last.
  std::vector<std::pair<std::string, std::string>> settings;
  int block = 512;
  double demoRate = 44100.0;
  double demoSeconds = 8.0;
  bool floatOutput = false;
  bool quiet = false;
};

const char kUsage[] =
    "usage: lumeta-render [options] [INPUT] OUTPUT\n"
    "  Renders INPUT (WAV, FLAC or AIFF) through Lumeta into OUTPUT (stereo, same rate).\n"
    "  Without INPUT a built-in demo chord is rendered.\n"
    "options:\n"
    "  --program N|NAME   apply a factory program by index or name\n"
    "  --set NAME=VALUE   set a parameter as the host shows it: a number in its units, or\n"
    "                     for Stages a name such as \"4 sections\" (repeatable)\n"
    "  --float            write 32-bit float samples (default: the input's format)\n"
    "  --block N          frames per processing call (default 512)\n"
    "  --rate HZ          sample rate of the demo signal, 8000 to 768000 (default 44100)\n"
    "  --seconds S        length of the demo signal (default 8)\n"
    "  --plugin PATH      plug-in library to load (default: see below)\n"
    "  --quiet            no progress bar and no summary; notices about the input remain\n";

// The usage, and where the plug-in is looked for from where this program is.
void PrintHelp() {
  std::fputs(kUsage, stdout);
  std::vector<std::string> places = PluginSearch::Places(PluginSearch::ProgramFolder());
  std::fputs("Without --plugin the plug-in is the first of:\n", stdout);
  for (const std::string& place : places) std::printf("  %s\n", place.c_str());
  std::string found = PluginSearch::Find(places);
  if (found.empty()) {
    std::fputs("None of them exists: give --plugin PATH.\n", stdout);
  } else {
    std::printf("Found: %s\n", found.c_str());
  }
}

// Prints to stderr and returns the exit status 1, so main can end with a single return statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "lumeta-render: %s\n", message.c_str());
  return 1;
}

// Reads the arguments in one pass and checks the numeric ranges here, so main can use block,
// demoRate and demoSeconds as they are. On false, error holds the reason and options may be partly
// filled.
bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following argument whatever it looks like and advances i so that the loop does not
    // read it again: "--program --quiet" asks for a program named "--quiet".
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string value;
    if (arg == "--help" || arg == "-h") {
      // Help ends the process as soon as it is met, so the arguments after it are not checked.
      PrintHelp();
      std::exit(0);
    } else if (arg == "--quiet" || arg == "-q") {
      options.quiet = true;
    } else if (arg == "--float") {
      options.floatOutput = true;
    } else if (arg == "--program") {
      if (!next(options.program)) return false;
    } else if (arg == "--plugin") {
      if (!next(options.plugin)) return false;
    } else if (arg == "--set") {
      if (!next(value)) return false;
      std::size_t eq = value.find('=');
      // The first '=' splits the setting, so a value may contain more of them: "A=b=c" gives the
      // name "A" and the value "b=c". An empty name is refused here; an empty value is left to
      // ParameterText.
      if (eq == std::string::npos || eq == 0) {
        error = "--set wants NAME=VALUE, not '" + value + "'";
        return false;
      }
      options.settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (arg == "--block" || arg == "--rate" || arg == "--seconds") {
      if (!next(value)) return false;
      double number = 0;
      if (!ParseNumber(value, number)) {
        error = arg + " wants a number, not '" + value + "'";
        return false;
      }
      if (arg == "--block") {
        // The limits also keep the cast to int below exact, and the floor comparison turns away
        // values such as 2.5.
        if (number < 1 || number > 65536 || number != std::floor(number)) {
          error = "--block wants a whole number from 1 to 65536";
          return false;
        }
        options.block = static_cast<int>(number);
      } else if (arg == "--rate") {
        if (number < kMinRate || number > kMaxRate) {
          error = "--rate wants a sample rate from 8000 to 768000 Hz";
          return false;
        }
        options.demoRate = number;
      } else {
        if (number <= 0 || number > 600) {
          error = "--seconds wants a length above 0 and up to 600";
          return false;
        }
        options.demoSeconds = number;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here and counts as a file name. Negative numbers after an option
      // do not either, since next has already consumed them.
      error = "unknown option " + arg + " (see --help)";
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    error = "give an output file, optionally after an input file (see --help)";
    return false;
  }
  // The last positional argument is the output, so a single one means a demo render.
  options.output = positional.back();
  if (positional.size() == 2) options.input = positional.front();
  return true;
}

// Changes ASCII letters only, whatever the locale, and leaves the bytes of UTF-8 characters as
// they are.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The container of the output, from its extension.
int ContainerFor(const std::string& path) {
  // A dot in a folder name does no harm: "out.d/take" gives the extension "d/take", which matches
  // nothing and so returns 0, as a missing extension does.
  std::size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
  if (ext == "wav") return SF_FORMAT_WAV;
  if (ext == "flac") return SF_FORMAT_FLAC;
  if (ext == "aif" || ext == "aiff") return SF_FORMAT_AIFF;
  return 0;
}

// Device and inode numbers identify a file even through links or different spellings of its path.
// When either path cannot be examined, as with an output that does not exist yet, the answer is
// false.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Ignores ASCII case and returns the first match, or -1 when there is none.
int FindParameter(const PluginHost& host, const std::string& name) {
  for (int i = 0; i < host.ParameterCount(); ++i) {
    if (Lower(host.ParameterName(i)) == Lower(name)) return i;
  }
  return -1;
}

int FindProgram(const PluginHost& host, const std::string& program) {
  double number = 0;
  // Text that parses as a number is taken as an index and never as a name. With 8 programs, "7" is
  // accepted, while "8", "-1" and "2.5" give -1.
  if (ParseNumber(program, number)) {
    if (number != std::floor(number) || number < 0 || number >= host.ProgramCount()) return -1;
    return static_cast<int>(number);
  }
  for (int i = 0; i < host.ProgramCount(); ++i) {
    if (Lower(host.ProgramName(i)) == Lower(program)) return i;
  }
  return -1;
}

// Builds the list for the unknown-program message, with each index before its quoted name because
// --program takes either.
std::string ProgramList(const PluginHost& host) {
  std::string list;
  for (int i = 0; i < host.ProgramCount(); ++i) {
    if (!list.empty()) list += ", ";
    list += std::to_string(i) + " \"" + host.ProgramName(i) + "\"";
  }
  return list;
}

std::string ParameterList(const PluginHost& host) {
  std::string list;
  for (int i = 0; i < host.ParameterCount(); ++i) {
    if (!list.empty()) list += ", ";
    list += host.ParameterName(i);
  }
  return list;
}

// Checks and applies one --set, answering an error text or "".
std::string ApplySetting(const PluginHost& host, const std::string& name, const std::string& text) {
  int index = FindParameter(host, name);
  if (index < 0) return "unknown parameter '" + name + "' (parameters: " + ParameterList(host) + ")";
  // Value names are those an LV2 host shows, from the product's own
  // description of itself.
  ParameterText reader(host, LumetaLv2Description().scalePointLabel);
  std::string number;
  std::string problem = reader.Resolve(index, text, number);
  if (!problem.empty()) return problem;
  // The plug-in gets the number Resolve worked out, while the message repeats what the user typed.
  if (!host.SetParameterFromText(index, number)) return "parameter " + name + " did not accept " + text;
  return "";
}

// Returns "" with error set when the search finds nothing. A path given with --plugin is returned
// unchecked, since Load reports what is wrong with it.
std::string PluginPath(const Options& options, std::string& error) {
  if (!options.plugin.empty()) return options.plugin;
  std::vector<std::string> places = PluginSearch::Places(PluginSearch::ProgramFolder());
  std::string found = PluginSearch::Find(places);
  // No places at all means ProgramFolder returned "", which calls for a different message than a
  // search that came up empty.
  if (places.empty()) {
    error = "no plug-in found (the system does not say where the renderer is); give --plugin PATH";
  } else if (found.empty()) {
    std::string list;
    for (const std::string& place : places) list += (list.empty() ? "" : ", ") + place;
    error = "no plug-in found (looked for " + list + "); give --plugin PATH";
  }
  return found;
}

// Redraws one line on stderr by starting with a carriage return; the newline comes only once done
// reaches total.
void ShowProgress(sf_count_t done, sf_count_t total) {
  const int width = 40;
  // Multiplying before dividing keeps the integer result useful: 3 of 8 frames gives 40 * 3 / 8 =
  // 15 marks, where 3 / 8 first would give 0. A total of 0 shows a full bar and avoids the
  // division.
  int filled = total > 0 ? static_cast<int>(width * done / total) : width;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
               total > 0 ? static_cast<int>(100 * done / total) : 100);
  if (done >= total) std::fputc('\n', stderr);
}

}  // namespace

}  // namespace lumeta

using namespace lumeta;

// Runs the whole render and returns 0 on success or 1 through Fail. Arguments, output name and
// input are checked before the plug-in is loaded, and the output is opened only after the program
// and settings are accepted, so a refusal before that point creates no file.
int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) return Fail(error);

  int container = ContainerFor(options.output);
  if (!container) return Fail("output " + options.output + " must end in .wav, .flac, .aif or .aiff");

  InputFile input;
  bool hasInput = !options.input.empty();
  if (hasInput) {
    // Commit would replace the input if both paths led to the same file, so this is checked before
    // anything is opened.
    if (options.input == options.output || SameFile(options.input, options.output)) {
      return Fail("output path is the input path; refusing to overwrite " + options.input);
    }
    if (!input.Open(options.input, error)) return Fail(error);
    const SF_INFO& info = input.Info();
    // The render loop fills just a left and a right buffer and relies on one or two channels here.
    if (info.channels < 1 || info.channels > 2) {
      return Fail(options.input + " has " + std::to_string(info.channels) + " channels; mono or stereo wanted");
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate) {
      return Fail(options.input + " has a sample rate of " + std::to_string(info.samplerate) +
                  " Hz; 8000 to 768000 Hz wanted");
    }
  }
  const int channels = hasInput ? input.Info().channels : 2;

  std::string plugin = PluginPath(options, error);
  if (plugin.empty()) return Fail(error);
  PluginHost host;
  if (!host.Load(plugin, error)) return Fail(error);
  double rate = hasInput ? static_cast<double>(input.Info().samplerate) : options.demoRate;
  host.Start(rate, options.block);
  // The program goes first because it sets parameters as a whole; the --set values then change
  // single ones on top of it.
  if (!options.program.empty()) {
    int program = FindProgram(host, options.program);
    if (program < 0) return Fail("unknown program '" + options.program + "' (programs: " + ProgramList(host) + ")");
    host.Dispatch(effSetProgram, 0, program);
  }
  for (const auto& setting : options.settings) {
    std::string problem = ApplySetting(host, setting.first, setting.second);
    if (!problem.empty()) return Fail(problem);
  }

  SF_INFO outputInfo;
  std::memset(&outputInfo, 0, sizeof outputInfo);
  outputInfo.samplerate = static_cast<int>(rate);
  outputInfo.channels = 2;
  // The output keeps the input's sample format; the demo has none to keep and uses 32-bit float.
  int subtype = hasInput ? (input.Info().format & SF_FORMAT_SUBMASK) : SF_FORMAT_FLOAT;
  if (options.floatOutput) subtype = SF_FORMAT_FLOAT;
  outputInfo.format = container | subtype;
  // The chosen container may not hold that sample format. FLAC has no float samples, so --float
  // with a .flac output becomes 24-bit PCM; the other containers fall back to float.
  if (!sf_format_check(&outputInfo)) {
    outputInfo.format = container | (container == SF_FORMAT_FLAC ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
  }
  if (!sf_format_check(&outputInfo)) return Fail("cannot write this sample format to " + options.output);

  OutputFile output;
  if (!output.Open(options.output, outputInfo.format, outputInfo.samplerate, error)) return Fail(error);
  // Told only once the render goes ahead, so that a refusal stays one line.
  if (!input.Notice().empty()) std::fprintf(stderr, "lumeta-render: note: %s\n", input.Notice().c_str());

  std::vector<double> demoLeft, demoRight;
  // For a file this is the length InputFile settled on when opening. It drives only the progress
  // bar, as the loop reads until Read returns 0.
  sf_count_t total = hasInput ? input.Info().frames : 0;
  if (!hasInput) {
    MakeDemoSignal(rate, options.demoSeconds, demoLeft, demoRight);
    total = static_cast<sf_count_t>(demoLeft.size());
  }
  // The bar is drawn only when stderr is a terminal and the audio runs longer than ten seconds,
  // which is more than 441000 frames at 44100 Hz.
  bool progress = !options.quiet && isatty(2) && total > static_cast<sf_count_t>(rate * 10);

  // This is the unit of file reading and writing; Process cuts it further by the block size, so
  // 16384 frames at the default 512 make 32 calls.
  const int chunk = 16384;
  // Two samples per frame even for mono input, because the same buffer later carries the stereo
  // output.
  std::vector<double> interleaved(static_cast<std::size_t>(chunk) * 2);
  std::vector<double> left(chunk), right(chunk), outLeft(chunk), outRight(chunk);
  sf_count_t done = 0;
  bool written = true;
  for (;;) {
    sf_count_t n = 0;
    if (hasInput) {
      n = input.Read(interleaved.data(), chunk);
      for (sf_count_t i = 0; i < n; ++i) {
        left[i] = interleaved[i * channels];
        // For stereo this picks the second sample of the frame. For mono channels - 1 is 0, so
        // both sides get the same sample.
        right[i] = interleaved[i * channels + (channels - 1)];
      }
    } else {
      // Once the whole demo is done this gives 0, which ends the loop just as the end of a file
      // does.
      n = total - done < chunk ? total - done : chunk;
      std::copy(demoLeft.begin() + done, demoLeft.begin() + done + n, left.begin());
      std::copy(demoRight.begin() + done, demoRight.begin() + done + n, right.begin());
    }
    if (n <= 0) break;
    host.Process(left.data(), right.data(), outLeft.data(), outRight.data(), static_cast<int>(n));
    for (sf_count_t i = 0; i < n; ++i) {
      // The input samples can be overwritten now, as they were copied to left and right before
      // processing.
      interleaved[2 * i] = outLeft[i];
      interleaved[2 * i + 1] = outRight[i];
    }
    // Only the loop ends here; Commit below sees the failed write and supplies the reason.
    if (!output.Write(interleaved.data(), n)) {
      written = false;
      break;
    }
    done += n;
    if (progress) ShowProgress(done, total);
  }
  // A render that stopped at a failed write read only part of the input,
  // which says nothing about the input.
  std::string inputProblem = hasInput && written ? input.Problem(done) : "";
  // Returning without Commit leaves the temporary file to the destructor of output, so an input
  // that was cut short produces no output file.
  if (!inputProblem.empty()) return Fail(inputProblem);
  // This also reports a write that failed in the loop, so success is announced only after the file
  // is in place.
  if (!output.Commit(error)) return Fail(error);
  if (!options.quiet) {
    // sf_count_t is cast because %lld needs exactly a long long.
    std::fprintf(stderr, "lumeta-render: wrote %s (%lld frames at %d Hz)\n", options.output.c_str(),
                 static_cast<long long>(done), outputInfo.samplerate);
  }
  return 0;
}
