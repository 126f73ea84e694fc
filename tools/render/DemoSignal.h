#pragma once

#include <vector>

namespace lumeta {

// The default input: a bright, sustained chord of band-limited saw waves
// with a little noise, where a phaser's sweep is plainly audible.
void MakeDemoSignal(double sampleRate, double seconds, std::vector<double>& left, std::vector<double>& right);

}  // namespace lumeta
