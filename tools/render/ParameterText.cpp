/*
 * Turns the text of a setting into the number text for the plug-in, checked against the range read
 * from its display texts at normalized 0 and 1. Resolve first drops a trailing unit label and
 * tries the rest as a number. If that fails and the parameter takes whole numbers, it compares the
 * text with the names from namer_. When neither reading fits, Accepted builds the part of the
 * message that lists the range and any names.
 */
#include "tools/render/ParameterText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace lumeta {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  std::size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Names are looked for only among a short run of whole numbers, like a
// selector's; a long range has numbers, not names.
bool NameableRange(double low, double high) { return low >= -1000 && high <= 1000 && high - low <= 64; }

}  // namespace

bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // strtod never clears errno, hence the reset above. errno catches overflow such as "1e999", the
  // end pointer catches trailing text, and isfinite catches "inf" and "nan", which strtod accepts.
  return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

std::string ParameterText::ValueName(int index, int value) const {
  if (!namer_) return "";
  char text[64] = "";
  return namer_(index, value, text, sizeof text) ? std::string(text) : std::string();
}

std::string ParameterText::Accepted(int index, const std::string& lowText, const std::string& highText) const {
  std::string accepted = "a number from " + lowText + " to " + highText;
  double low = 0;
  double high = 0;
  if (host_.ParameterIsContinuous(index) || !ParseNumber(lowText, low) || !ParseNumber(highText, high) ||
      !NameableRange(low, high)) {
    return accepted;
  }
  std::string names;
  for (int v = static_cast<int>(low); v <= static_cast<int>(high); ++v) {
    std::string name = ValueName(index, v);
    // One value without a name would leave a gap in the list, so then only the range is given.
    if (name.empty()) return accepted;
    names += (names.empty() ? "\"" : ", \"") + name + "\"";
  }
  return accepted + " nor one of " + names;
}

std::string ParameterText::Resolve(int index, const std::string& text, std::string& number) const {
  const std::string name = host_.ParameterName(index);
  const std::string lowText = host_.DisplayFor(index, 0.0f);
  const std::string highText = host_.DisplayFor(index, 1.0f);
  double low = 0;
  double high = 0;
  if (!ParseNumber(lowText, low) || !ParseNumber(highText, high)) return "parameter " + name + " has no numeric range";

  std::string given = Trim(text);
  // A host shows the display text followed by the unit label.
  const std::string label = Lower(Trim(host_.ParameterLabel(index)));
  std::string lowered = Lower(given);
  // The label is cut only when something stands before it: with the label "Hz", "440 hz" becomes
  // "440", while "Hz" alone stays whole.
  if (!label.empty() && lowered.size() > label.size() &&
      lowered.compare(lowered.size() - label.size(), label.size(), label) == 0) {
    given = Trim(given.substr(0, given.size() - label.size()));
  }
  double value = 0;
  if (ParseNumber(given, value)) {
    if (value < low || value > high) {
      return "value " + text + " for " + name + " is outside its range " + lowText + " to " + highText;
    }
    if (!host_.ParameterIsContinuous(index) && value != std::floor(value)) {
      return "parameter " + name + " takes whole numbers, not " + text;
    }
    // The text itself is passed on, not the parsed double, so no digits change through
    // reformatting.
    number = given;
    return "";
  }
  if (!host_.ParameterIsContinuous(index) && NameableRange(low, high)) {
    for (int v = static_cast<int>(low); v <= static_cast<int>(high); ++v) {
      std::string valueName = ValueName(index, v);
      // The full text is compared, not the shortened one, so a name that ends in the unit label
      // still matches.
      if (!valueName.empty() && Lower(valueName) == Lower(Trim(text))) {
        number = std::to_string(v);
        return "";
      }
    }
  }
  return "value '" + text + "' for " + name + " is not " + Accepted(index, lowText, highText);
}

}  // namespace lumeta
