#pragma once

#include <cstdint>

namespace lumeta {

// Port numbering of a bound plug-in: the parameters first, port index =
// parameter index, so a UI and a host address a parameter by one number;
// then the meter output, the audio inputs and the audio outputs.
struct Lv2PortLayout {
  int parameters;
  int inputs;
  int outputs;

  int MeterPort() const noexcept { return parameters; }
  int FirstInput() const noexcept { return parameters + 1; }
  int FirstOutput() const noexcept { return parameters + 1 + inputs; }
  int PortCount() const noexcept { return parameters + 1 + inputs + outputs; }
  bool IsParameter(std::uint32_t port) const noexcept { return port < static_cast<std::uint32_t>(parameters); }
};

}  // namespace lumeta
