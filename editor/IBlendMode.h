#pragma once

namespace lumeta {

// How a control is drawn.
enum class IBlendMethod : int {
  Normal = 0,     // alpha-weighted copy
  Overwrite = 1,  // plain copy, meant for weight 1 only
};

struct IBlendMode {
  IBlendMethod method = IBlendMethod::Normal;
  float weight = 1.0f;  // 0..1; grayed controls draw at 0.25
};

}  // namespace lumeta
