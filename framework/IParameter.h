#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/FixedText.h"

namespace lumeta {

enum ParamKind : std::int32_t {
  KindUnset = 0,
  KindInteger = 2,
  KindContinuous = 4,
};

// One automatable parameter: its definition and its current value in real
// units. The host and the editor see values normalized to 0..1 through the
// shape exponent.
class IParameter {
 public:
  static constexpr std::size_t kTextCapacity = 31;

  IParameter() noexcept = default;

  void DefineContinuous(const char* name, double defaultValue, double min, double max, double step,
                        const char* label = "", double shape = 1.0) noexcept;
  void DefineInteger(const char* name, double defaultValue, double min, double max, const char* label = "") noexcept;

  // No lower limit: callers that take x from outside limit it first with
  // ClampNormalized.
  void SetFromNormalized(double x) noexcept { value_ = RealFromNormalized(x); }
  // A normalized value from a host or another outside source, limited to
  // 0..1; NaN counts as 0.0.
  static double ClampNormalized(double x) noexcept;
  double NormalizedValue() const noexcept { return ToNormalized(value_); }
  double ToNormalized(double value) const noexcept;
  // A NaN counts as 0.0 before the range limit, so corrupt state or a
  // host's "nan" can never store NaN.
  void SetClamped(double value) noexcept { value_ = Limited(value); }
  // What SetFromNormalized(x) and SetClamped(value) would store, for a
  // conversion that changes nothing.
  double RealFromNormalized(double x) const noexcept;
  double Limited(double value) const noexcept;

  // Writes the display text of v into text, which holds at least
  // textSize bytes (the terminator included); longer texts are cut.
  void FormatValue(double v, bool isNormalized, char* text, std::size_t textSize) const noexcept;
  void FormatCurrent(char* text, std::size_t textSize) const noexcept { FormatValue(value_, false, text, textSize); }
  const char* HostLabel() const noexcept { return label_.Get(); }
  static double ValueFromText(const char* text) noexcept;

  ParamKind Kind() const noexcept { return kind_; }
  double Value() const noexcept { return value_; }
  double Min() const noexcept { return min_; }
  double Max() const noexcept { return max_; }
  double Step() const noexcept { return step_; }
  double Shape() const noexcept { return shape_; }
  double Default() const noexcept { return default_; }
  int Precision() const noexcept { return precision_; }
  const char* Name() const noexcept { return name_.Get(); }
  const char* Label() const noexcept { return label_.Get(); }

 private:
  ParamKind kind_ = KindUnset;
  double value_ = 0.0;
  double min_ = 0.0;
  double max_ = 1.0;
  double step_ = 1.0;
  double shape_ = 1.0;
  double default_ = 0.0;
  std::int32_t precision_ = 0;
  FixedText<kTextCapacity> name_;
  FixedText<kTextCapacity> label_;
};

}  // namespace lumeta
