#pragma once

#include <cstddef>
#include <string>

#include "tools/render/PluginHost.h"

namespace lumeta {

// The whole of text as a finite number; false for anything else ("0.5x",
// "", "nan").
bool ParseNumber(const std::string& text, double& value);

// Reads the value of a --set as a host shows it: a number in the units of
// the plug-in's display (with its unit label, when it has one), or for a
// parameter of whole numbers the name a host gives each value ("4 sections").
// The plug-in itself reads only a leading number and would take "1 section"
// as the value 1, which is two sections, so names are turned into numbers
// here.
class ParameterText {
 public:
  // The name of one value of an integer parameter; false when it has none.
  using ValueNamer = bool (*)(int parameter, int value, char* text, std::size_t size) noexcept;

  ParameterText(const PluginHost& host, ValueNamer namer) : host_(host), namer_(namer) {}

  // "" when text is a value the parameter at index takes, with number set to
  // the text to hand the plug-in; otherwise a line naming the parameter
  // and what it accepts.
  std::string Resolve(int index, const std::string& text, std::string& number) const;

 private:
  std::string ValueName(int index, int value) const;
  std::string Accepted(int index, const std::string& lowText, const std::string& highText) const;

  const PluginHost& host_;
  ValueNamer namer_;
};

}  // namespace lumeta
