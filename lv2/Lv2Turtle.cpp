/*
 * Builds a bundle's Turtle text by joining strings: a manifest naming the plug-in, its UI and its
 * presets, a description of the ports, a UI block and the preset values. Lv2PortLayout numbers the
 * ports and Symbol names them, and the preset text finds its ports by those same symbols.
 * DistinctPresets supplies the list that Manifest and PresetDescription take; it recalls programs
 * on the shared effect object, while the text methods only read from it. UiDescription declares no
 * prefixes and has to be appended to PluginDescription.
 */
#include "lv2/Lv2Turtle.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "framework/IEffectBase.h"
#include "lv2/Lv2PortLayout.h"

namespace lumeta {

namespace {

// Shared by the manifest, the plug-in description and the preset file, each of which must declare
// every prefix it uses.
const char kPrefixes[] =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";

// Needed by the plug-in description alone. The UI block appended to it also takes ui:, opts: and
// urid: from here.
const char kPluginPrefixes[] =
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix param: <http://lv2plug.in/ns/ext/parameters#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n";

// A Turtle string literal.
std::string Quoted(const std::string& text) {
  // A Turtle literal in single double quotes cannot hold a raw quote, backslash or newline, so a"b
  // is written as "a\"b" and a line break as backslash and n.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Also used for bare file names, such as the binary, which a Turtle reader resolves relative to
// the file that holds them.
std::string Uri(const std::string& uri) { return "<" + uri + ">"; }

}  // namespace

// Both arguments are kept as references, so the effect and the product must outlive this object.
Lv2Turtle::Lv2Turtle(IEffectBase& effect, const Lv2ProductInfo& product) noexcept
    : effect_(effect), product_(product) {}

// Each run of other characters, bytes of non-ASCII letters included, shrinks to one underscore,
// and none is left at either end: "LFO Rate (Hz)" gives lfo_rate_hz.
std::string Lv2Turtle::Symbol(const std::string& name) {
  std::string symbol;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      symbol += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      symbol += c;
    } else if (!symbol.empty() && symbol.back() != '_') {
      symbol += '_';
    }
  }
  while (!symbol.empty() && symbol.back() == '_') symbol.pop_back();
  // LV2 symbols may not be empty or begin with a digit: "2nd" becomes _2nd, and a name without
  // letters or digits becomes a lone underscore.
  if (symbol.empty() || (symbol[0] >= '0' && symbol[0] <= '9')) symbol = "_" + symbol;
  return symbol;
}

std::string Lv2Turtle::Number(double value, bool integer) {
  // Rounds to the nearest whole number first, so 2.9999999 is written as 3 and not cut down to 2.
  if (integer) return std::to_string(static_cast<long long>(std::llround(value)));
  char text[32];
  // Without a precision argument to_chars gives the shortest text that reads back exactly, and it
  // ignores the locale, so the decimal sign is a point.
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  std::string out(text, written.ec == std::errc() ? written.ptr : text);
  // 5 becomes 5.0, which Turtle reads as a decimal and not an integer; 1e-07 already has an
  // exponent and stays as it is.
  if (out.find_first_of(".eE") == std::string::npos) out += ".0";
  return out;
}

// "Slow Sweep" gives the plug-in's URI followed by :preset:slow-sweep. Different names can share a
// slug, such as "A B" and "A-B", so the result is not unique until DistinctPresets has checked it.
std::string Lv2Turtle::PresetUri(const std::string& name) const {
  std::string slug;
  for (char c : Symbol(name)) slug += c == '_' ? '-' : c;
  return std::string(product_.pluginUri) + ":preset:" + slug;
}

// Leaves the effect on the last program recalled, so whatever needs its earlier state must be read
// before this call.
std::vector<Lv2Turtle::Preset> Lv2Turtle::DistinctPresets() {
  std::vector<Preset> presets;
  // Held over the whole walk, because each program's values are read back from the live parameters
  // after it is recalled.
  LockHold hold(effect_.Lock());
  for (int slot = 0; slot < effect_.PresetCount(); ++slot) {
    // Slots without a program and slots that fail to recall are left out, so a preset's position
    // in the result can differ from its slot number.
    if (!effect_.PresetInitialised(slot) || !effect_.RecallPreset(slot)) continue;
    Preset preset;
    preset.name = effect_.PresetName(slot);
    for (int i = 0; i < effect_.ParamCount(); ++i) preset.values.push_back(effect_.Param(i)->Value());
    // Values are compared without tolerance: a program of the same name that differs slightly in
    // one value is kept and gets its own URI.
    bool seen = false;
    for (const Preset& earlier : presets)
      seen = seen || (earlier.name == preset.name && earlier.values == preset.values);
    if (seen) continue;
    preset.uri = PresetUri(preset.name);
    // Two different programs of one name still get URIs of their own.
    for (int n = 2;; ++n) {
      // The URI is tested before a number is added, so the first program keeps the plain one:
      // three different programs named "Lead" end in :lead, :lead-2 and :lead-3.
      bool taken = false;
      for (const Preset& earlier : presets) taken = taken || earlier.uri == preset.uri;
      if (!taken) break;
      preset.uri = PresetUri(preset.name) + "-" + std::to_string(n);
    }
    presets.push_back(preset);
  }
  return presets;
}

std::string Lv2Turtle::Manifest(const std::string& binary, const std::string& uiBinary,
                                const std::vector<Preset>& presets) const {
  std::string out = std::string(kPrefixes) + "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n" +
                    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n\n";
  out += Uri(product_.pluginUri) + "\n    a lv2:Plugin ;\n    lv2:binary " + Uri(binary) + " ;\n    rdfs:seeAlso " +
         Uri(DescriptionFile()) + " .\n";
  // Both are required, since the entry needs a URI for its subject and a file for ui:binary.
  if (product_.uiUri && !uiBinary.empty()) {
    out += "\n" + Uri(product_.uiUri) + "\n    a ui:X11UI ;\n    ui:binary " + Uri(uiBinary) + " ;\n    rdfs:seeAlso " +
           Uri(DescriptionFile()) + " .\n";
  }
  // Only the name and label stand here, enough for a host to list the presets; the values are in
  // presets.ttl, which it can load when one is chosen.
  for (const Preset& preset : presets) {
    out += "\n" + Uri(preset.uri) + "\n    a pset:Preset ;\n    lv2:appliesTo " + Uri(product_.pluginUri) +
           " ;\n    rdfs:label " + Quoted(preset.name) + " ;\n    rdfs:seeAlso <presets.ttl> .\n";
  }
  return out;
}

// The manifest's rdfs:seeAlso links use this name as well, so the description has to be saved
// under it.
std::string Lv2Turtle::DescriptionFile() const { return std::string(effect_.EffectName()) + ".ttl"; }

std::string Lv2Turtle::PluginDescription() const {
  const Lv2PortLayout layout{effect_.ParamCount(), effect_.InputCount(), effect_.OutputCount()};
  const std::string plugin = product_.pluginUri;
  // Index 0 is the input side and 1 the output side, as in the arrays and loops below. Only a side
  // with exactly two channels gets a port group and left and right names.
  const bool stereo[2] = {layout.inputs == 2, layout.outputs == 2};
  std::string out = std::string(kPrefixes) + kPluginPrefixes + "\n";
  const char* groupKind[2] = {"pg:InputGroup", "pg:OutputGroup"};
  const char* groupSymbol[2] = {"in", "out"};
  const char* groupLabel[2] = {"Input", "Output"};
  for (int g = 0; g < 2; ++g) {
    if (!stereo[g]) continue;
    out += Uri(plugin + ":" + groupSymbol[g]) + "\n    a " + groupKind[g] + " , pg:StereoGroup ;\n    lv2:symbol \"" +
           groupSymbol[g] + "\" ;\n    rdfs:label \"" + groupLabel[g] + "\" .\n\n";
  }
  out += Uri(plugin) + "\n    a lv2:Plugin , lv2:" + product_.pluginClass + " , doap:Project ;\n";
  out += "    doap:name " + Quoted(effect_.EffectName()) + " ;\n";
  out += "    doap:maintainer [\n        foaf:name " + Quoted(effect_.MakerName()) + "\n    ] ;\n";
  // The second lowest byte is the minor version and the lowest the micro version: 0x010203 gives 2
  // and 3.
  const int version = effect_.Version();
  out += "    lv2:minorVersion " + std::to_string((version >> 8) & 0xff) + " ;\n";
  out += "    lv2:microVersion " + std::to_string(version & 0xff) + " ;\n";
  out += "    lv2:optionalFeature lv2:hardRTCapable , opts:options , urid:map ;\n";
  out += "    lv2:extensionData opts:interface ;\n";
  out += "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength , param:sampleRate ;\n";
  // These URIs must be spelled like the group subjects written above, or the links would lead
  // nowhere.
  if (stereo[0]) out += "    pg:mainInput " + Uri(plugin + ":in") + " ;\n";
  if (stereo[1]) out += "    pg:mainOutput " + Uri(plugin + ":out") + " ;\n";
  if (product_.uiUri) out += "    ui:ui " + Uri(product_.uiUri) + " ;\n";

  // Collected in index order and joined at the end, where it is known which port is the last.
  std::vector<std::string> ports;
  for (int i = 0; i < layout.parameters; ++i) {
    const IParameter* parameter = effect_.Param(i);
    // Every kind but the continuous one takes whole steps.
    const bool integer = parameter->Kind() != KindContinuous && parameter->Kind() != KindUnset;
    std::string port = "        a lv2:InputPort , lv2:ControlPort ;\n";
    port += "        lv2:index " + std::to_string(i) + " ;\n";
    // Hosts and presets identify a port by its symbol, so renaming a parameter can break the link
    // to saved states.
    port += "        lv2:symbol \"" + Symbol(parameter->Name()) + "\" ;\n";
    port += "        lv2:name " + Quoted(parameter->Name()) + " ;\n";
    port += "        lv2:default " + Number(parameter->Default(), integer) + " ;\n";
    port += "        lv2:minimum " + Number(parameter->Min(), integer) + " ;\n";
    port += "        lv2:maximum " + Number(parameter->Max(), integer);
    if (integer) {
      std::string points;
      const long long low = std::llround(parameter->Min());
      const long long high = std::llround(parameter->Max());
      // Asks for a label for each whole value of the range and stops at the first refusal, so a
      // parameter without labels leaves points empty.
      for (long long v = low; v <= high && product_.scalePointLabel; ++v) {
        char label[64] = "";
        if (!product_.scalePointLabel(i, static_cast<int>(v), label, sizeof label)) break;
        points += std::string(points.empty() ? "" : " , ") + "[\n            rdfs:label " + Quoted(label) +
                  " ;\n            rdf:value " + std::to_string(v) + "\n        ]";
      }
      // The text so far has no closing separator, so each addition brings its own. Enumeration is
      // claimed only with scale points, because it tells the host that they are the only sensible
      // values.
      port += " ;\n        lv2:portProperty lv2:integer";
      if (!points.empty()) port += " , lv2:enumeration ;\n        lv2:scalePoint " + points;
    }
    ports.push_back(port + "\n");
  }
  // The meter comes right after the parameters, as Lv2PortLayout numbers it. Being an output, it
  // gets no default.
  ports.push_back("        a lv2:OutputPort , lv2:ControlPort ;\n        lv2:index " +
                  std::to_string(layout.MeterPort()) + " ;\n        lv2:symbol \"" + product_.meterSymbol +
                  "\" ;\n        lv2:name " + Quoted(product_.meterName) + " ;\n        lv2:minimum " +
                  Number(product_.meterMinimum, false) + " ;\n        lv2:maximum " +
                  Number(product_.meterMaximum, false) + "\n");
  const char* sides[2] = {"left", "right"};
  // Inputs come before outputs to match the layout: with 10 parameters and stereo on both sides
  // the meter is port 10, the inputs are 11 and 12 and the outputs 13 and 14.
  for (int g = 0; g < 2; ++g) {
    const int count = g == 0 ? layout.inputs : layout.outputs;
    const int first = g == 0 ? layout.FirstInput() : layout.FirstOutput();
    for (int c = 0; c < count; ++c) {
      std::string port = std::string("        a ") + (g == 0 ? "lv2:InputPort" : "lv2:OutputPort") +
                         " , lv2:AudioPort ;\n        lv2:index " + std::to_string(first + c) + " ;\n";
      // A stereo side gives in_l and in_r; any other channel count is numbered from one, so mono
      // gives in_1.
      std::string symbol =
          std::string(groupSymbol[g]) + "_" + (stereo[g] ? (c == 0 ? "l" : "r") : std::to_string(c + 1));
      std::string name = std::string(groupLabel[g]) + " " + (stereo[g] ? (c == 0 ? "L" : "R") : std::to_string(c + 1));
      port += "        lv2:symbol \"" + symbol + "\" ;\n        lv2:name " + Quoted(name);
      if (stereo[g]) {
        port +=
            " ;\n        pg:group " + Uri(plugin + ":" + groupSymbol[g]) + " ;\n        lv2:designation pg:" + sides[c];
      }
      ports.push_back(port + "\n");
    }
  }
  out += "    lv2:port [\n";
  // The ports form one list of blank nodes, and the full stop after the last also ends the
  // plug-in's whole statement. The meter port ensures that the list is not empty.
  for (std::size_t p = 0; p < ports.size(); ++p) out += ports[p] + (p + 1 < ports.size() ? "    ] , [\n" : "    ] .\n");
  return out;
}

std::string Lv2Turtle::UiDescription() const {
  // The empty text lets a caller append the result whether or not there is a UI.
  if (!product_.uiUri) return "";
  std::string out = "\n" + Uri(product_.uiUri) + "\n    a ui:X11UI ;\n";
  out += "    lv2:requiredFeature ui:parent ;\n";
  out += "    lv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , opts:options , urid:map ;\n";
  out += "    lv2:extensionData ui:idleInterface , opts:interface ;\n";
  out += "    opts:supportedOption ui:scaleFactor ;\n";
  // Asks the host to report the meter output to the UI as plain floats, the form that
  // ILv2Ui::PortEvent accepts.
  out += "    ui:portNotification [\n        ui:plugin " + Uri(product_.pluginUri) + " ;\n        lv2:symbol \"" +
         product_.meterSymbol + "\" ;\n        ui:protocol ui:floatProtocol\n    ] .\n";
  return out;
}

std::string Lv2Turtle::PresetDescription(const std::vector<Preset>& presets) const {
  std::string out = std::string(kPrefixes) + "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n";
  for (const Preset& preset : presets) {
    out += "\n" + Uri(preset.uri) + "\n    a pset:Preset ;\n    lv2:appliesTo " + Uri(product_.pluginUri) +
           " ;\n    rdfs:label " + Quoted(preset.name) + " ;\n    lv2:port [\n";
    // The values lie in parameter order, as DistinctPresets stored them, so one index serves for
    // both.
    for (std::size_t i = 0; i < preset.values.size(); ++i) {
      const IParameter* parameter = effect_.Param(static_cast<int>(i));
      // Stepped parameters are written as decimals here too, so a stored 3 appears as 3.0.
      out += "        lv2:symbol \"" + Symbol(parameter->Name()) + "\" ;\n        pset:value " +
             Number(preset.values[i], false) + (i + 1 < preset.values.size() ? "\n    ] , [\n" : "\n    ] .\n");
    }
  }
  return out;
}

}  // namespace lumeta
