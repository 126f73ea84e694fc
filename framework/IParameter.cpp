/*
 * Converts a parameter between real units and the 0..1 values of host and editor, and turns it
 * into display text. The conversions follow the range, step and shape that a Define call stored.
 * The shape is an exponent on the normalized value, and its inverse takes the value back.
 */
#include "framework/IParameter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "math/PortableMath.h"

namespace lumeta {

void IParameter::DefineContinuous(const char* name, double defaultValue, double min, double max, double step,
                                  const char* label, double shape) noexcept {
  // DefineInteger sets its kind before calling here, so only an unset kind becomes continuous.
  if (kind_ == KindUnset) kind_ = KindContinuous;
  name_.Set(name);
  label_.Set(label);
  min_ = min;
  step_ = step;
  default_ = defaultValue;
  value_ = defaultValue;
  // Keeps the range at least one step wide, since ToNormalized divides by max - min.
  max_ = (min + step > max) ? min + step : max;
  precision_ = 0;
  double s = step;
  // Counts decimals until the step is whole: 0.25, 2.5, 25 gives 2. The cap ends the loop for
  // steps such as 1/3.
  while (std::floor(s) != s && precision_ < 6) {
    ++precision_;
    s *= 10.0;
  }
  // ToNormalized divides by the shape, so zero leaves the earlier one.
  if (shape != 0.0) shape_ = shape;
}

void IParameter::DefineInteger(const char* name, double defaultValue, double min, double max,
                               const char* label) noexcept {
  if (kind_ == KindUnset) kind_ = KindInteger;
  DefineContinuous(name, defaultValue, min, max, 1.0, label, 1.0);
}

double IParameter::RealFromNormalized(double x) const noexcept {
  double v = min_ + PortableMath::Pow(x, shape_) * (max_ - min_);
  // Snaps to multiples of the step counted from zero, not from min_; rounding up can pass max_,
  // hence the limit below.
  if (kind_ != KindContinuous) v = std::floor(v / step_ + 0.5) * step_;
  return (v < max_) ? v : max_;
}

double IParameter::ClampNormalized(double x) noexcept {
  if (!(x > 0.0)) return 0.0;  // NaN fails every comparison
  return x < 1.0 ? x : 1.0;
}

double IParameter::ToNormalized(double value) const noexcept {
  double v = value;
  if (v < min_) v = min_;
  if (v > max_) v = max_;
  // With range 0..10 and shape 2, 2.5 gives 0.25 to the power 0.5, so 0.5.
  return PortableMath::Pow((v - min_) / (max_ - min_), 1.0 / shape_);
}

double IParameter::Limited(double value) const noexcept {
  if (std::isnan(value)) value = 0.0;
  if (value < min_) return min_;
  if (value > max_) return max_;
  return value;
}

void IParameter::FormatValue(double v, bool isNormalized, char* text, std::size_t textSize) const noexcept {
  if (!text || textSize == 0) return;
  if (isNormalized) v = min_ + PortableMath::Pow(v, shape_) * (max_ - min_);
  if (precision_ > 0) {
    std::snprintf(text, textSize, "%.*f", static_cast<int>(precision_), v);
  } else {
    // Truncation toward zero; values outside the int range (or NaN) would
    // make the conversion undefined, so they are pinned first.
    long long whole = 0;
    if (v >= 9.2e18) {
      whole = 9200000000000000000LL;
    } else if (v <= -9.2e18) {
      whole = -9200000000000000000LL;
    } else if (!std::isnan(v)) {
      whole = static_cast<long long>(v);
    }
    std::snprintf(text, textSize, "%lld", whole);
  }
}

double IParameter::ValueFromText(const char* text) noexcept {
  if (!text) return 0.0;
  return std::strtod(text, nullptr);
}

}  // namespace lumeta
