#pragma once
// The front end's 3D scenes, written from their readable layout texts
// (tools/content/frontend/scenes/*.scene): every element a piece of the
// scene (a textured square with its caption) or a text box on one, placed in
// a 640 x 480 frame seen by the scene's camera.
//
// A layout line: name | kind | parent | x y w h z | caption | properties
//   kind: button, group (button group), list (scroll list box), node,
//         text (a text field on the parent), treebox (scroll tree control),
//         tree (a tree control on the parent)
//   parent: "-" for the scene's root; x, y from the top left, in pixels
//   z: the layer, higher lies nearer the camera
//   properties: further node properties, as "key = value, ..."
// Animation lines and shapes: see SceneArt.h.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/frontend/SceneArt.h"

struct SceneElementLine {
  std::string name;
  std::string kind;
  std::string parent;
  float x = 0, y = 0, w = 0, h = 0, z = 0;
  std::string caption;
  std::string properties;
};

// Lines that cannot be read go to errors ("line N: ...").
std::vector<SceneElementLine> ParseSceneLayout(const std::string& text, std::vector<std::string>& errors);

struct SceneFile {
  std::string path;  // relative to the data root
  std::vector<uint8_t> bytes;
};

// The root's own square: the whole frame for the main menu, the dialog's
// panel for the dialogs.
struct SceneBackdrop {
  float x = 0, y = 0, w = 640, h = 480;
  bool sea = true;  // sky and sea, or a plain panel
  bool shown = true;  // false: a scene added to another, without backdrop or camera
};

// A mesh's texture table keeps 32 bytes a name, its terminator among them:
// a texture file of a longer name would not be found.
inline constexpr size_t kMeshTextureNameChars = 31;
bool FitsMeshTextureTable(const std::string& textureFile);

// The root mesh at meshPath (relative to the data root, e.g.
// "data/ui/Shell/UI.mesh"), its linked pieces and their textures.
// Pieces move by the art's animations and are drawn as its shapes where
// their lines ask for them.
std::vector<SceneFile> BuildSceneFiles(const std::string& meshPath, const std::vector<SceneElementLine>& elements,
                                       const SceneBackdrop& backdrop, const SceneArt& art = {});
