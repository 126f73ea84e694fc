#pragma once

namespace lumeta {

// One value per channel: a frame of the engine's output, or what the two
// chains give for one input frame.
struct StereoFrame {
  double left;
  double right;
};

}  // namespace lumeta
