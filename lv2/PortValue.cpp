#include "lv2/PortValue.h"

#include <charconv>
#include <cmath>

#include "framework/IEffectBase.h"
#include "framework/IParameter.h"

namespace lumeta {

double PortValueToReal(float portValue, const IParameter& parameter) noexcept {
  if (std::isnan(portValue)) return parameter.Min();
  double value = static_cast<double>(portValue);
  if (std::isfinite(portValue)) {
    // 24 characters hold the shortest form of any float.
    char text[24];
    std::to_chars_result written = std::to_chars(text, text + sizeof text, portValue);
    if (written.ec == std::errc()) {
      double decimal = 0.0;
      std::from_chars_result read = std::from_chars(text, written.ptr, decimal);
      if (read.ec == std::errc()) value = decimal;
    }
  }
  if (value < parameter.Min()) return parameter.Min();
  if (value > parameter.Max()) return parameter.Max();
  return value;
}

void SetParameterFromPort(IEffectBase& effect, int index, float portValue) noexcept {
  IParameter* parameter = effect.Param(index);
  if (!parameter) return;
  double normalised = parameter->ToNormalized(PortValueToReal(portValue, *parameter));
  if (effect.Editor()) effect.Editor()->PushParameterToControls(index, normalised, true);
  parameter->SetFromNormalized(normalised);
  effect.ParamChanged(index);
}

}  // namespace lumeta
