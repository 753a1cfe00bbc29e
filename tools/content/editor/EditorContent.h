#pragma once
// The parameter editor's sample content: its 3D interface scene
// (data/ui/ParamEdit/ParamEdit.mesh with its pieces and textures), written
// from tools/content/editor/scenes/ParamEdit.scene.
#include <filesystem>
#include <string>
#include <vector>

bool WriteEditorContent(const std::filesystem::path& sourceRoot, const std::filesystem::path& dataRoot,
                        std::vector<std::string>& written);
