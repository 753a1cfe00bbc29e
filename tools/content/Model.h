#pragma once
// A placeholder model read from a text source and written as mesh files: the
// root part in the named file, every further part as a linked mesh beside it
// (X-a.mesh, X-b.mesh, ...) hung on a node of the root at the part's place.
// Parts are built from boxes, planes (a grid of squares), upright sheets, ship
// hulls (a box whose bow narrows to a point), cylinders and vaulted roofs; each face takes one
// material, written as a small texture file beside the mesh whose top flag
// byte is the surface number the
// walk grids read. Nodes carry the text properties (use points, paths,
// weather zones) the game reads by name, and the attach effects (smoke,
// lights, sounds, texts) the carrying object loads from its mesh.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/Vector.h"
#include "tools/AttachEffectWriter.h"
#include "tools/content/CameraFlight.h"
#include "tools/MeshWriter.h"
#include "tools/content/Painter.h"
#include "tools/content/SourceText.h"

struct ModelMaterial {
  std::string name;
  PaintColour colour;  // an alpha below 255 makes the faces translucent
  uint32_t surface = 0;
  std::string label;  // block letters painted across the texture
  bool edged = true;  // a darker frame round the texture marks each face's edges
  // Above 0: the faces mirror their surroundings by this weight (glass,
  // polished metal), through the reflection map of the mesh's reflector.
  float reflectivity = 0.0f;
  // A soft round spot on a clear ground, without edge or label: the picture
  // of a glowing sprite (a lamp), not of faces.
  bool glow = false;
  // How the texture file stores the pixels, the writer's compression mode
  // from the source's "Store = raw | jpeg | palette": a wide flat surface
  // keeps its look as JPEG colour, a few-coloured one as a palette.
  int storage = 0;
};

// One named key sequence of the model: frames [first, first + count).
struct ModelSequence {
  std::string name;
  uint32_t firstFrame = 0;
  uint32_t frameCount = 1;
  // Played once and held at its end (a door's opening) rather than looped.
  bool once = false;
};

struct ModelPart {
  std::string name;
  TVector at;  // place of the part on the root
  std::vector<TVector> positions;
  std::vector<MeshFace> faces;
  std::vector<uint32_t> faceMaterials;
  std::vector<MeshWriterNode> nodes;
  std::vector<ModelSequence> sequences;  // of a linked part; the root's are the model's
  // Positions of every frame after the first, frame by frame; empty: the
  // part keeps its shape in every frame.
  std::vector<TVector> laterFrames;
  // A skinned part: its bones and vertex weights, and the bones' key tracks.
  std::optional<MeshWriterSkeleton> skeleton;
  std::optional<KeyTrackList> keyTracks;
  // Curved surfaces besides the faces: bicubic patches, drawn at the level
  // of detail their distance calls for.
  std::optional<MeshWriterPatchSet> patches;
  // An ordinary mesh: drawn whenever the root is, with its own visibility
  // and alpha (a ship's wake and caustics with its hull). Other linked parts
  // are drawn only by whoever draws them by name.
  bool drawnWithRoot = false;
};

class Model {
 public:
  // The file is the mesh path below the data tree ("ships/coaster/coaster.mesh").
  explicit Model(std::string file) : file_(std::move(file)) {}

  // Reads "[material NAME]", "[part NAME]" sections (the first part is the
  // root); a part with "Key" lines is a camera rig flown by its "Flight"
  // sequence (FlyCamera). False when a shape names an unknown material.
  bool Read(const std::vector<SourceSection>& sections);

  uint32_t Material(const std::string& name, PaintColour colour, uint32_t surface = 0, const std::string& label = {});
  ModelPart& Part(const std::string& name, const TVector& at = TVector(0, 0, 0));
  void Box(ModelPart& part, TVector low, TVector high, uint32_t material);
  // The top of the box from low to high as a grid of cells x cells squares
  // facing up: the device fogs and lights a mesh at its corners, so a wide
  // surface needs corners near every place it is seen from.
  void Plane(ModelPart& part, TVector low, TVector high, uint32_t cells, uint32_t material);
  // A hull from x0 (stern) to x1 (bow) of half beam b: the last `bow` metres
  // narrow to the stem.
  void Hull(ModelPart& part, float x0, float x1, float halfBeam, float bow, float z0, float z1, uint32_t material);
  void Cylinder(ModelPart& part, TVector base, float radius, float height, uint32_t segments, uint32_t material);
  // An upright sheet in the plane y = low.y from low to high (x along, z up)
  // as a grid of cells x cells squares: a flag, whose corners the wind's
  // warp moves one by one, so a sheet that bends needs many of them.
  void Sheet(ModelPart& part, TVector low, TVector high, uint32_t cells, uint32_t material);
  // A barrel roof over the rectangle from low to (high.x, high.y) at height
  // low.z, one curved patch along x that rises `rise` in the middle of its
  // span across y, facing up.
  static void Vault(ModelPart& part, TVector low, TVector high, float rise, uint32_t material);
  // A type-50000 text node of the part (properties as "key = value" lines).
  static void TextNode(ModelPart& part, uint32_t type, const TVector& at, const std::string& text);
  // A wave-warp volume: the cylinder from `at` up the z axis of the given
  // length and radius. Its text ("warp" with "in", "out" and "tangent")
  // says how far the wind moves the corners inside, from the axis outwards.
  static void WarpCylinderNode(ModelPart& part, const TVector& at, float length, float radius, const std::string& text);
  // A light node (kind 1 ambient, 2 directional, 3 point) of colour 0..1,
  // switched on; `castsShadows` lets the level's objects cast shadows in it.
  static void LightNode(ModelPart& part, uint32_t kind, const TVector& colour, const TVector& at,
                        bool castsShadows = false);
  // A point light that reaches `outer` metres, at full strength within
  // `inner`; `moving` lights only its own model, wherever that goes (a
  // ship's lamp), instead of joining the level's lights.
  static void PointLightNode(ModelPart& part, const TVector& colour, const TVector& at, float outer, float inner,
                             bool moving);
  // A spot light at `at` shining towards `target`: it reaches `outer` metres,
  // at full strength within `inner`, in a cone of `cone` degrees whose
  // middle `innerCone` degrees are fully lit.
  static void SpotLightNode(ModelPart& part, const TVector& colour, const TVector& at, const TVector& target,
                            float outer, float inner, float cone, float innerCone, bool castsShadows);
  // Makes the part a camera rig that flies through the keys while the root
  // plays the named sequence, once: a camera glued to the part by its name
  // looks from its place along its first axis.
  void FlyCamera(ModelPart& part, const std::string& sequence, const std::vector<CameraKey>& keys);
  // A camera node (its index, view angle and near and far planes) at `at`,
  // its first axis looking at `target`.
  static void CameraNode(ModelPart& part, uint32_t index, const TVector& lens, const TVector& at,
                         const TVector& target);
  // A walk path (a C3DPath node) through the points, each joined to the next:
  // a ship's stairs, whose ends lie on the walk grids of two decks.
  static void PathNode(ModelPart& part, const std::vector<TVector>& points);
  // A spline of control points, each a position and its two handles (nine
  // numbers, absolute like the position), with its ID; its box is the points'.
  static void SplineNode(ModelPart& part, uint32_t id, const std::vector<float>& points);
  // A pickup spawn point: its five words are the mode, the item, a word the
  // level keeps, the count factor and the respawn delay in seconds.
  static void PickupNode(ModelPart& part, const TVector& at, int32_t mode, uint32_t item, float countFactor,
                         float respawnDelay);
  // A weather zone: the box from low to high with its properties (text as for TextNode).
  static void WeatherZoneNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text);
  // A reflector: the box from low to high round the mesh's mirroring faces,
  // its reflection map taken from `at` (the node's place).
  static void ReflectorNode(ModelPart& part, const TVector& low, const TVector& high, const TVector& at);
  // A lightmap resolution box from low to high (about its centre): the bake
  // samples the faces inside it at its "samplesize" times the usual spacing
  // (text as for TextNode).
  static void ResolutionBoxNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text);
  // A box about the node that plays the named animations of the named
  // joints while people stand in it (a structure's door); `text` follows the
  // region's name as its properties.
  // A box node whose box, from low to high, is kept about the node at `at`.
  static void BoxAboutNode(ModelPart& part, const TVector& low, const TVector& high, const TVector& at,
                           const std::string& text);
  static void TriggerRegionNode(ModelPart& part, const TVector& at, const TVector& low, const TVector& high,
                                const std::string& text);
  // A point-list node of the box's eight corners named by `text`: the level
  // builds its visibility network from the ones whose name holds "region",
  // "portal" or "occluder".
  static void VisibilityBoxNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text);
  // An attach-effect node at `at` whose reach is `radius` (a positional
  // sound's distance, a particle system's box). `source` holds the effects,
  // separated by '|', each "KIND; key: value; ..." (text as for TextNode),
  // compiled by the game's own compiler of the kind. A sprite's "texture"
  // names the material that is its picture; it spans the cube of the radius
  // round the node. False (with a line on stderr) when an effect does not
  // compile or a sprite names an unknown material.
  bool AttachNode(ModelPart& part, const TVector& at, float radius, const std::string& source);

  const std::string& File() const { return file_; }
  std::vector<ModelPart>& Parts() { return parts_; }
  std::vector<ModelSequence>& Sequences() { return sequences_; }
  // Animation frames of every part's positions: frames x vertices.
  void SetFrameCount(uint32_t frames) { frames_ = frames; }
  uint32_t FrameCount() const { return frames_; }
  // A voxel companion beside the mesh file: columns x rows of the faces over
  // the footprint (FaceColumnGrid); none when either is 0.
  void SetVoxelColumns(uint32_t columns, uint32_t rows) { voxelColumns_ = {columns, rows}; }

  // Mesh files and textures as (path below the data tree, bytes) pairs.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Write() const;

 private:
  MeshFileSpec PartSpec(const ModelPart& part, bool root) const;
  std::vector<uint8_t> MaterialTexture(const ModelMaterial& material) const;
  uint32_t FindMaterial(const std::string& name) const;
  // One effect of an attach node: "KIND; key: value; ..." with its context.
  std::optional<AttachEffectSource> AttachEffect(const ModelPart& part, const std::string& item, float radius) const;
  std::string Stem() const;
  // cells x cells squares from `origin`, each `across` by `along`.
  void Grid(ModelPart& part, const TVector& origin, const TVector& across, const TVector& along, uint32_t cells,
            uint32_t material);
  void Quad(ModelPart& part, const TVector& a, const TVector& b, const TVector& c, const TVector& d, uint32_t material);
  void Triangle(ModelPart& part, const TVector& a, const TVector& b, const TVector& c, uint32_t material);

  std::string file_;
  std::vector<ModelMaterial> materials_;
  std::vector<ModelPart> parts_;
  std::vector<ModelSequence> sequences_;
  uint32_t frames_ = 1;
  std::pair<uint32_t, uint32_t> voxelColumns_{0, 0};
};

// Text of a node's properties from a source value "WORD; key: value; ...":
// one line per item, "key = value" or the bare word.
std::string NodeText(const std::string& source);
