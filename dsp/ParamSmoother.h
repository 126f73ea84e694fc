#pragma once

namespace lumeta {

// One-pole low-pass on a control value. Three doubles: the state
// coefficient 0.99, the input coefficient written as 1 - 0.99 (exactly
// 0.010000000000000009) and the state, which starts at 0. A smoother moves
// only when it is stepped.
struct ParamSmoother {
  double stateCoef = 0.99;
  double inputCoef = 1.0 - 0.99;
  double state = 0.0;

  // s <- input coefficient x target + state coefficient x s; returns s.
  double Step(double target) noexcept {
    state = inputCoef * target + stateCoef * state;
    return state;
  }
  // The state one step would give, without taking the step.
  double Next(double target) const noexcept { return inputCoef * target + stateCoef * state; }
  // The same from another state.
  double NextFrom(double target, double from) const noexcept { return inputCoef * target + stateCoef * from; }
  double Value() const noexcept { return state; }
};

}  // namespace lumeta
