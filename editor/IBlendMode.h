#pragma once

// How a control is drawn.
enum IBlendMethod : int {
  BlendNormal = 0,     // alpha-weighted copy
  BlendOverwrite = 1,  // plain copy, meant for weight 1 only
};

struct IBlendMode {
  int method = BlendNormal;
  float weight = 1.0f;  // 0..1; grayed controls draw at 0.25
};
