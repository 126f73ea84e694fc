#include "product/core/FactoryPrograms.h"

#include "framework/IEffectBase.h"

namespace lumeta {

void AddFactoryPrograms(IEffectBase& effect) noexcept {
  // Values in parameter order: Mix, Stages (an integer), Freq, Feedback,
  // Spread, Rate, Depth. Slot 0 equals the parameter defaults.
  effect.AddFactoryPreset("Zaridiz Uzuvu", 0.5, 3, 0.0, 0.5, 1.0, 0.29, 1.0);
  effect.AddFactoryPreset("One Stage", 0.5, 0, 0.22, 0.64, 1.0, 0.47, 0.72);
  effect.AddFactoryPreset("Twin", 0.78, 1, 0.14, 0.87, 0.46, 0.54, 0.8);
  effect.AddFactoryPreset("Tri Force", 0.5, 2, 0.38, 0.82, 0.41, 0.54, 0.35);
  effect.AddFactoryPreset("Winds", 0.5, 4, 0.58, 0.91, 1.0, 0.25, 0.35);
  effect.AddFactoryPreset("Hexagon", 0.5, 5, 0.0, 0.72, 0.0, 0.29, 1.0);
  for (int i = 0; i < 4; ++i) effect.AddFactoryPreset("Init", 0.5, 3, 0.0, 0.5, 1.0, 0.5, 1.0);
}

}  // namespace lumeta
