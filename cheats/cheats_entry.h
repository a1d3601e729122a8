#pragma once
// Wires the developer's cheats into a game built with QB_CHEATS: the cheat screens replace
// their empty stand-ins, and F1 opens or closes the cheat panel.
namespace qb {
namespace engine {
class Engine;
}

void InstallCheats(engine::Engine& engine);

}  // namespace qb
