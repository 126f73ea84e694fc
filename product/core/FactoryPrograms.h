#pragma once

namespace lumeta {

class IEffectBase;

// Fills the ten program slots, in slot order, with the factory programs.
void AddFactoryPrograms(IEffectBase& effect) noexcept;

}  // namespace lumeta
