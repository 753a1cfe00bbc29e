#pragma once
// The sample game's particle effects: the definitions in
// sourceRoot/particles/*.psys (copied into dataRoot/textures/particles, where
// the game registers them), the sprite pictures of sourceRoot/particles/
// textures.txt (glow.tga among them) and the contact-effect table
// sourceRoot/particles/contacteffects.ini. `written` receives each file's
// path relative to dataRoot.
#include <filesystem>
#include <string>
#include <vector>

bool WriteEffectContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written);
