#pragma once
// The services the program installs at start for a game on the ship, less
// the screens and the devices: what the generator needs to start a game
// through the game's own calls, and what its tests need to load one.
class CResourceRegistry;

// The loaders and services of the cruise game's meshes and scene, and the
// particle definitions its weather rains with.
void InstallCruiseSceneServices(CResourceRegistry& registry);
// Those, and the people's and the structures' own hooks.
void InstallHeadlessGameServices(CResourceRegistry& registry);
