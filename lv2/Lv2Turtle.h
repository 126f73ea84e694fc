#pragma once

#include <string>
#include <vector>

#include "lv2/Lv2ProductInfo.h"

namespace lumeta {

class IEffectBase;

// Writes a bundle's description from a plug-in object of the product, so
// the metadata cannot drift from the code: ports from its parameters and
// channels, presets from its programs. Build time only; allocates freely.
class Lv2Turtle {
 public:
  // A program worth publishing: its name and one value per parameter.
  struct Preset {
    std::string name;
    std::string uri;
    std::vector<double> values;
  };

  Lv2Turtle(IEffectBase& effect, const Lv2ProductInfo& product) noexcept;

  // The distinct programs, in slot order: a program with the name and the
  // values of an earlier one is left out. Recalls each program.
  std::vector<Preset> DistinctPresets();

  std::string Manifest(const std::string& binary, const std::string& uiBinary,
                       const std::vector<Preset>& presets) const;
  std::string PluginDescription() const;
  std::string UiDescription() const;
  std::string PresetDescription(const std::vector<Preset>& presets) const;

  // A port symbol from a parameter name: lower case letters, digits and
  // underscores, never starting with a digit.
  static std::string Symbol(const std::string& name);
  // A number as Turtle reads it back exactly: the shortest decimal of the
  // double, with a decimal point unless it is an integer literal.
  static std::string Number(double value, bool integer);

  // The file that describes the plug-in (and its UI): the effect's name.
  std::string DescriptionFile() const;

 private:
  std::string PresetUri(const std::string& name) const;

  IEffectBase& effect_;
  const Lv2ProductInfo& product_;
};

}  // namespace lumeta
