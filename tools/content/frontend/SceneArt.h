#pragma once
// The moving and drawn parts of the front end's scenes: named animations of
// a piece (key lines in the scene's layout text) and pictures drawn from
// coloured polygons (tools/content/frontend/scenes/shapes.txt) in place of a
// captioned square.
//
// An animation line in a layout:
//   ELEMENT | animation | SEQUENCE | MODE | t dx dy [turn]; t dx dy [turn]; ...
//   MODE: once, loop or pingpong; t in seconds from the sequence's start,
//   dx, dy the offset from the piece's place in pixels (y down), turn in
//   degrees about the axis towards the camera.
// A picture line: a picture the piece shows while the sequence named plays
// (a texture-swap sequence), drawn as the shape over sea and sky with the
// caption beneath, at the piece's own size; pieces naming the same sequence
// show the same shape and caption:
//   ELEMENT | picture | SEQUENCE | caption | shape = NAME
// A shape in shapes.txt: "shape NAME", then one line per convex polygon,
//   r g b | x y  x y  x y ...
// with points in the element's box, (0, 0) top left to (1, 1) bottom right.
// A piece takes a shape by the property "shape = NAME".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mesh/KeyTrack.h"
#include "tools/MeshWriter.h"
#include "tools/content/frontend/CaptionCanvas.h"

inline constexpr const char* kSceneAnimationKind = "animation";
inline constexpr const char* kScenePictureKind = "picture";

// A layout line's text without its surrounding blanks, and its fields
// between the bars.
std::string TrimSceneText(const std::string& text);
std::vector<std::string> SceneLineFields(const std::string& line);
// Calls visit(line number, trimmed text) for every line that is neither
// blank nor a comment.
void ForEachSceneLine(const std::string& text, const std::function<void(int, const std::string&)>& visit);

struct SceneAnimationKey {
  float time = 0, dx = 0, dy = 0, turn = 0;
};

struct SceneAnimationLine {
  std::string element;
  std::string sequence;
  uint32_t loopMode = 0;
  std::vector<SceneAnimationKey> keys;
};

struct ScenePictureLine {
  std::string element;
  std::string sequence;
  std::string caption;
  std::string shape;  // empty: sea and sky with the caption only
};

struct ScenePolygon {
  CanvasColour colour;
  std::vector<float> points;  // x, y pairs
};

struct SceneShape {
  std::string name;
  std::vector<ScenePolygon> polygons;
};

struct SceneArt {
  std::vector<SceneAnimationLine> animations;
  std::vector<SceneShape> shapes;
  std::vector<ScenePictureLine> pictures;
};

// The layout's animation lines (other lines are left to ParseSceneLayout).
std::vector<SceneAnimationLine> ParseSceneAnimations(const std::string& text, std::vector<std::string>& errors);
// The layout's picture lines; a sequence drawn twice differently, or two
// sequences of a piece with one picture name, is an error.
std::vector<ScenePictureLine> ParseScenePictures(const std::string& text, std::vector<std::string>& errors);
// The name of a piece's picture: the piece's name and the sequence's last
// word ("COURSEPIC_A" on "CAREER_COURSEPIC" is "CAREER_COURSEPIC_A"), short
// enough for a mesh's texture table.
std::string PictureName(const ScenePictureLine& picture);
std::vector<SceneShape> ParseSceneShapes(const std::string& text, std::vector<std::string>& errors);

// The piece's sequences laid one after the other on one key track of offsets
// from the piece's place under its parent. Nothing when the element has no
// animation.
struct PieceMotion {
  KeyTrackList tracks;
  std::vector<MeshWriterSequence> sequences;
};
std::optional<PieceMotion> BuildPieceMotion(const std::vector<SceneAnimationLine>& animations,
                                            const std::string& element, float unitsPerPixel);

// The shape's polygons as faces of a w x h pixel piece (lower left corner at
// the origin), each polygon a little nearer the camera than the one before,
// coloured from the palette texture in `slot`.
void AddShapeFaces(MeshFileSpec& piece, const SceneShape& shape, float w, float h, float unitsPerPixel, uint32_t slot);
// One cell per polygon, in polygon order, as the faces' UVs read it.
CCaptionCanvas ShapePalette(const SceneShape& shape);
// A w x h pixel picture: the shape (null: none) over sky and sea, the caption
// in a band along the bottom, made smaller where it would not fit the width.
CCaptionCanvas DrawPicture(const SceneShape* shape, const std::string& caption, int w, int h);

// The value of "key = VALUE" in a property list, and the list without it.
std::string TakeSceneProperty(std::string& properties, const std::string& key);
