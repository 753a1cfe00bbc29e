#pragma once
// The cruise level's cut scene (tools/content/cutscenes/bonvoyage.txt) as a
// model: the parts the scene shows, a camera rig hung on the root that
// carries the scene's camera node, the rig's key track through the scene's
// key points and the root's "idle" sequence that plays it once.
#include <filesystem>
#include <string>
#include <vector>

bool WriteCutSceneContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                          std::vector<std::string>& written);
