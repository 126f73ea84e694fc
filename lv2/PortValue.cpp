#include "lv2/PortValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/IEffectBase.h"
#include "framework/IParameter.h"

namespace lumeta {

double ShortestDecimal(float value) noexcept {
  if (!std::isfinite(value) || value == 0.0f) return static_cast<double>(value);
  const bool negative = value < 0.0f;
  const float magnitude = negative ? -value : value;
  const double exact = static_cast<double>(magnitude);
  // Nine significant digits identify every float.
  for (int digits = 1; digits <= 9; ++digits) {
    // The value correctly rounded to this many digits, as d.ddd e+x; the
    // decimal point is whatever the locale makes it, so only digits count.
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, exact);
    long long mantissa = 0;
    const char* cursor = text;
    for (; *cursor && *cursor != 'e'; ++cursor) {
      if (*cursor >= '0' && *cursor <= '9') mantissa = mantissa * 10 + (*cursor - '0');
    }
    if (*cursor != 'e') break;
    const int exponent = std::atoi(cursor + 1) - (digits - 1);
    long long lowest = 1;
    for (int i = 1; i < digits; ++i) lowest *= 10;
    // The rounded decimal is the nearest one of this length, and of two
    // as near the one with an even last digit; when it reads back it is
    // the answer. Above a power of two the floats lie twice as far apart
    // as below it, so a neighbour may read back where it does not.
    bool found = false;
    double best = 0.0;
    const long long candidates[] = {mantissa, mantissa - 1, mantissa + 1};
    for (long long candidate : candidates) {
      if (candidate < lowest || candidate >= lowest * 10) continue;
      // No decimal point: the locale cannot change how this reads.
      std::snprintf(text, sizeof text, "%llde%d", candidate, exponent);
      if (std::strtof(text, nullptr) != magnitude) continue;
      const double decimal = std::strtod(text, nullptr);
      if (!found || std::fabs(decimal - exact) < std::fabs(best - exact)) best = decimal;
      found = true;
      if (candidate == mantissa) break;
    }
    if (!found) continue;
    // A whole number written with fewer digits than it has (67108870 for
    // 67108872) reads shorter in full, and is then the float's own value,
    // which every float of that size is a whole number of.
    if (exponent > 0) {
      const int wholeDigits = digits + exponent;
      const int scientificLength = digits + (digits > 1 ? 1 : 0) + (exponent + digits - 1 >= 100 ? 5 : 4);
      if (wholeDigits <= scientificLength) best = exact;
    }
    return negative ? -best : best;
  }
  return static_cast<double>(value);
}

double PortValueToReal(float portValue, const IParameter& parameter) noexcept {
  if (std::isnan(portValue)) return parameter.Min();
  double value = ShortestDecimal(portValue);
  if (value < parameter.Min()) return parameter.Min();
  if (value > parameter.Max()) return parameter.Max();
  return value;
}

void SetParameterFromPort(IEffectBase& effect, int index, float portValue) noexcept {
  IParameter* parameter = effect.Param(index);
  if (!parameter) return;
  effect.SetParamFromHost(index, parameter->ToNormalized(PortValueToReal(portValue, *parameter)), true);
}

}  // namespace lumeta
