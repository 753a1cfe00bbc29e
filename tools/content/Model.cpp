/*
 * Builds a model from text sections and turns it into the bytes of its files. Read fills a list of
 * materials and a list of parts; the shape methods append positions, faces and material numbers to
 * a part, and the node methods append records to its nodes. Shapes look their material up while
 * being read, so a material section must stand before the parts that use it. Write then has
 * PartSpec assemble each part, the first one being the root that links the others, has
 * MaterialTexture paint each material, and returns pairs of file name and bytes without writing to
 * disk.
 */
#include "tools/content/Model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <cstdio>
#include <cstring>

#include "framework/Box.h"
#include "framework/ByteWriter.h"
#include "framework/KeyValueReader.h"
#include "framework/Orientation.h"
#include "level/CutScene.h"
#include "level/GameLevel.h"
#include "level/WeatherSystem.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "mesh/NormalTable.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "tools/content/FaceColumns.h"
#include "scene/lighting/Light.h"
#include "tools/content/PathImage.h"
#include "render/TextureFile.h"

namespace {

constexpr int kTextureSize = 64;
// A plane's grid stays within the 16-bit vertex numbers of a mesh part.
constexpr uint32_t kMaxPlaneCells = 64;
constexpr float kPi = 3.14159265f;
constexpr float kFramesPerSecond = 8.0f;
// The mesh class of an ordinary mesh, which its parent's drawing draws too.
constexpr uint32_t kOrdinaryMeshClass = 0x2;
// The blend mode of faces drawn over what lies behind them by their alpha.
constexpr uint32_t kBlendTranslucent = 0x300;

// Reads n[at] to n[at + 2] unchecked, so the list must hold at least at + 3 numbers.
TVector Numbers3(const std::vector<float>& n, size_t at) { return TVector(n[at], n[at + 1], n[at + 2]); }

// Textures of several models may share a folder, so each carries its model's
// name: the packed file's and, inside it, each texture's.
std::string TextureName(const std::string& model, const ModelMaterial& material) {
  // Model "boat" with material "hull" gives "boat_hull.tex".
  return model + "_" + material.name + ".tex";
}

// Every face corner gets a light normal of its own, the face's, frame by
// frame: placeholder shapes are flat-shaded, so each side takes its light.
void AddFlatLightNormals(MeshFileSpec& s) {
  s.lightNormalForm = MeshLightNormalForm::kCurrent;
  for (size_t f = 0; f < s.faces.size(); ++f) {
    for (uint32_t c = 0; c < 3; ++c) {
      // Entries are numbered by face and corner: corner 1 of face 2 is entry 7, and its record
      // holds 7 and 8. PartSpec writes the same 3 * f + c into the face's texture record, so the
      // two must change together.
      const uint32_t entry = static_cast<uint32_t>(3 * f + c);
      s.lightNormals.push_back(LightNormalRecord{s.faces[f].v[c], entry, entry + 1});
      // The corner list counts four to a face although a face has three corners, so faces 0 and 1
      // give 0, 1, 2, 4, 5, 6.
      s.cornerList.push_back(static_cast<uint32_t>(4 * f + c));
    }
  }
  for (uint32_t frame = 0; frame < s.frameCount; ++frame) {
    // Positions lie frame after frame, each vertexCount long, so this is where the frame's own
    // vertices begin. All frames must be in place before this runs.
    const TVector* p = s.positions.data() + static_cast<size_t>(frame) * s.vertexCount;
    for (const MeshFace& face : s.faces) {
      TVector normal;
      (p[face.v[1]] - p[face.v[0]]).Cross(p[face.v[2]] - p[face.v[0]], normal);
      // A face without area has no direction of its own and takes straight up, so that it still
      // adds its three codes. Leaving it out would shift the codes of all later faces.
      if (!normal.Normalize()) normal = TVector(0, 0, 1);
      const uint16_t code = NearestUnitNormal(normal);
      s.lightNormalCodes.insert(s.lightNormalCodes.end(), {code, code, code});
    }
  }
}

// Each vertex takes the mean of the normals of the faces that use it: the
// device lights a mesh by its vertex normals. A box's or plane's corners
// belong to one side only, so the sides stay flat.
void AddVertexNormals(MeshFileSpec& s) {
  std::vector<uint16_t> codes;
  for (uint32_t frame = 0; frame < s.frameCount; ++frame) {
    const TVector* p = s.positions.data() + static_cast<size_t>(frame) * s.vertexCount;
    std::vector<TVector> sums(s.vertexCount);
    for (const MeshFace& face : s.faces) {
      TVector normal;
      (p[face.v[1]] - p[face.v[0]]).Cross(p[face.v[2]] - p[face.v[0]], normal);
      // A face without area has no direction to give and is left out of the sums.
      if (!normal.Normalize()) continue;
      // Unit normals are added, so a small face counts as much as a large one at a shared vertex.
      for (uint16_t v : face.v) sums[v] = sums[v] + normal;
    }
    for (TVector& sum : sums) {
      // A vertex that no face uses, or whose normals cancel out, points straight up. It still gets
      // a code, since the codes are found by frame and vertex number.
      if (!sum.Normalize()) sum = TVector(0, 0, 1);
      codes.push_back(NearestUnitNormal(sum));
    }
  }
  s.vertexNormalCodes = std::move(codes);
}

// A volume node at `at`: its shape (already in `shape`) followed by its text.
void AddVolumeNode(ModelPart& part, uint32_t type, const TVector& at, ByteWriter& shape, const std::string& text) {
  // The text goes into the caller's own writer, behind what it already holds, so the shape must be
  // complete before the call. A zero byte ends the text.
  for (char c : text) shape.U8(static_cast<uint8_t>(c));
  shape.U8(0);
  MeshWriterNode node;
  node.type = type;
  node.position = at;
  node.data = shape.Buffer();
  part.nodes.push_back(std::move(node));
}

// The word must match exactly, letter case included. On an unknown word the mode keeps its value
// and the result is false.
bool StorageMode(const std::string& word, int& mode) {
  static constexpr std::pair<const char*, int> kModes[] = {
      {"raw", kTextureModeRaw}, {"jpeg", kTextureModeJpeg}, {"palette", kTextureModePalette}};
  for (const auto& [name, value] : kModes) {
    if (word == name) {
      mode = value;
      return true;
    }
  }
  return false;
}

}  // namespace

// Turns the one-line source form into lines of text: "glow; texture: foam; size : 2" becomes
// "glow", "texture = foam" and "size = 2", each ended by a newline. Items that are empty or only
// spaces vanish.
std::string NodeText(const std::string& source) {
  std::string text;
  size_t at = 0;
  while (at <= source.size()) {
    size_t end = source.find(';', at);
    if (end == std::string::npos) end = source.size();
    std::string item = source.substr(at, end - at);
    auto trim = [](const std::string& s) {
      const size_t b = s.find_first_not_of(' ');
      const size_t e = s.find_last_not_of(' ');
      // An item of nothing but spaces has no first letter to cut from, so it is answered before
      // substr would be given npos.
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    // Only the first colon divides key from value; later ones stay in the value, so "a: b:c" gives
    // "a = b:c".
    const size_t colon = item.find(':');
    if (colon != std::string::npos) {
      text += trim(item.substr(0, colon)) + " = " + trim(item.substr(colon + 1)) + "\n";
    } else if (!trim(item).empty()) {
      text += trim(item) + "\n";
    }
    at = end + 1;
  }
  return text;
}

// The returned index is the number that faces carry in faceMaterials. It stays valid because
// materials are only ever appended here.
uint32_t Model::Material(const std::string& name, PaintColour colour, uint32_t surface, const std::string& label) {
  materials_.push_back(ModelMaterial{name, colour, surface, label});
  return static_cast<uint32_t>(materials_.size() - 1);
}

// When two materials share a name, the first one is found; kMeshNone means there is none.
uint32_t Model::FindMaterial(const std::string& name) const {
  for (size_t i = 0; i < materials_.size(); ++i) {
    if (materials_[i].name == name) return static_cast<uint32_t>(i);
  }
  return kMeshNone;
}

// The first part added becomes the root in Write, and the order of the others decides the numbers
// of their linked files. The reference points into parts_; Read is done with it before it adds the
// next part.
ModelPart& Model::Part(const std::string& name, const TVector& at) {
  parts_.push_back(ModelPart{name, at, {}, {}, {}, {}, {}, {}});
  return parts_.back();
}

// Splits the quad into the triangles a, b, c and a, c, d. The normals come from (b - a) x (c - a),
// so the corners must run counterclockwise as seen from the side that is to be lit.
void Model::Quad(ModelPart& part, const TVector& a, const TVector& b, const TVector& c, const TVector& d,
                 uint32_t material) {
  // Each quad brings four vertices of its own and shares none with its neighbours, which keeps the
  // edges between them hard. Vertex numbers are 16 bits wide, so a part can address at most 65536
  // positions over all its shapes.
  const uint16_t first = static_cast<uint16_t>(part.positions.size());
  part.positions.insert(part.positions.end(), {a, b, c, d});
  part.faces.push_back({{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)}});
  part.faces.push_back({{first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)}});
  part.faceMaterials.insert(part.faceMaterials.end(), {material, material});
}

// The corners are ordered so that each side's normal points out of the box. This holds only while
// l is the lower corner on every axis; swapping the two on one axis turns the sides inward.
void Model::Box(ModelPart& part, TVector l, TVector h, uint32_t material) {
  Quad(part, {l.x, l.y, h.z}, {h.x, l.y, h.z}, {h.x, h.y, h.z}, {l.x, h.y, h.z}, material);  // top
  Quad(part, {l.x, l.y, l.z}, {l.x, h.y, l.z}, {h.x, h.y, l.z}, {h.x, l.y, l.z}, material);  // bottom
  Quad(part, {l.x, l.y, l.z}, {h.x, l.y, l.z}, {h.x, l.y, h.z}, {l.x, l.y, h.z}, material);
  Quad(part, {l.x, h.y, l.z}, {l.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, l.z}, material);
  Quad(part, {l.x, l.y, l.z}, {l.x, l.y, h.z}, {l.x, h.y, h.z}, {l.x, h.y, l.z}, material);
  Quad(part, {h.x, l.y, l.z}, {h.x, h.y, l.z}, {h.x, h.y, h.z}, {h.x, l.y, h.z}, material);
}

void Model::Plane(ModelPart& part, TVector low, TVector high, uint32_t cells, uint32_t material) {
  // At least one cell keeps the division below from hitting zero. At the upper limit of 64 a side
  // there are 4096 quads and 16384 vertices, a quarter of what one part can address.
  cells = std::clamp<uint32_t>(cells, 1, kMaxPlaneCells);
  const float step = 1.0f / static_cast<float>(cells);
  // The plane lies flat at high.z, so low.z has no effect. From x 0 to 10 with 5 cells the step is
  // 0.2 and each cell is 2 wide.
  Grid(part, TVector(low.x, low.y, high.z), TVector((high.x - low.x) * step, 0, 0), TVector(0, (high.y - low.y) * step, 0),
       cells, material);
}

// The upright counterpart of Plane: it spans x and z and stands at low.y, so high.y has no effect.
// With the cells running along x and then z, its normal points towards negative y.
void Model::Sheet(ModelPart& part, TVector low, TVector high, uint32_t cells, uint32_t material) {
  cells = std::clamp<uint32_t>(cells, 1, kMaxPlaneCells);
  const float step = 1.0f / static_cast<float>(cells);
  Grid(part, low, TVector((high.x - low.x) * step, 0, 0), TVector(0, 0, (high.z - low.z) * step), cells, material);
}

void Model::Grid(ModelPart& part, const TVector& origin, const TVector& across, const TVector& along, uint32_t cells,
                 uint32_t material) {
  for (uint32_t i = 0; i < cells; ++i) {
    for (uint32_t j = 0; j < cells; ++j) {
      // Each corner is worked out from the origin and not from the previous cell, so rounding does
      // not build up along the grid.
      const TVector corner = origin + across * static_cast<float>(i) + along * static_cast<float>(j);
      Quad(part, corner, corner + across, corner + across + along, corner + along, material);
    }
  }
}

// Runs from the stern at x0 to the tip at x1, with b as half the width at the deck line and bow as
// the length of the taper. With x0 0, x1 10, b 2 and bow 3, the shoulder stands at 7 and the keel
// is 1.2 to each side. z0 is the bottom and z1 the deck.
void Model::Hull(ModelPart& part, float x0, float x1, float b, float bow, float z0, float z1, uint32_t material) {
  const float shoulder = x1 - bow;
  // The keel is narrower than the deck line, so the sides lean in.
  const float keel = b * 0.6f;
  Quad(part, {x0, -keel, z0}, {x0, -b, z1}, {x0, b, z1}, {x0, keel, z0}, material);  // transom
  Quad(part, {x0, -keel, z0}, {shoulder, -keel, z0}, {shoulder, -b, z1}, {x0, -b, z1}, material);
  Quad(part, {x0, keel, z0}, {x0, b, z1}, {shoulder, b, z1}, {shoulder, keel, z0}, material);
  // Both bow sides end in the same upright edge at x1 on the centre line, where keel and deck line
  // have no width left.
  Quad(part, {shoulder, -keel, z0}, {x1, 0, z0}, {x1, 0, z1}, {shoulder, -b, z1}, material);
  Quad(part, {shoulder, keel, z0}, {shoulder, b, z1}, {x1, 0, z1}, {x1, 0, z0}, material);
  Quad(part, {x0, -keel, z0}, {x0, keel, z0}, {shoulder, keel, z0}, {shoulder, -keel, z0}, material);  // bottom
  Triangle(part, {shoulder, -keel, z0}, {shoulder, keel, z0}, {x1, 0, z0}, material);
  // The deck line is closed: seen from above, where no deck covers the hull
  // (the foredeck, the edges round a deck), the hull shows its plating, not
  // the sea through its open top.
  Quad(part, {x0, -b, z1}, {shoulder, -b, z1}, {shoulder, b, z1}, {x0, b, z1}, material);
  Triangle(part, {shoulder, -b, z1}, {x1, 0, z1}, {shoulder, b, z1}, material);
}

// Adds a single face, so a Quad that follows may start on an odd face number; PartSpec picks
// texture corners by that number.
void Model::Triangle(ModelPart& part, const TVector& a, const TVector& b, const TVector& c, uint32_t material) {
  const uint16_t first = static_cast<uint16_t>(part.positions.size());
  part.positions.insert(part.positions.end(), {a, b, c});
  part.faces.push_back({{first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)}});
  part.faceMaterials.push_back(material);
}

// Builds the wall from one quad per segment and closes the top with a fan of triangles about the
// middle; the underside stays open. With 8 segments each side covers 45 degrees. No segments means
// no geometry.
void Model::Cylinder(ModelPart& part, TVector base, float radius, float height, uint32_t segments, uint32_t material) {
  for (uint32_t i = 0; i < segments; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const TVector p0(base.x + radius * std::cos(a0), base.y + radius * std::sin(a0), base.z);
    const TVector p1(base.x + radius * std::cos(a1), base.y + radius * std::sin(a1), base.z);
    const TVector top(0, 0, height);
    Quad(part, p0, p1, p1 + top, p0 + top, material);
    Triangle(part, p0 + top, p1 + top, base + top, material);
  }
}

void Model::Vault(ModelPart& part, TVector low, TVector high, float rise, uint32_t material) {
  // The part's patch set is made with its first vault and shared by the later ones, which append
  // to it.
  MeshWriterPatchSet& set = part.patches ? *part.patches : part.patches.emplace();
  MeshWriterPatch patch;
  // Taken before this patch's sixteen points are added, so that it names the first of them.
  patch.firstPoint = static_cast<uint32_t>(set.controlPoints.size());
  // Columns run along x and rows along y, so the patch faces up; the inner
  // rows stand 4/3 of the rise high, which lifts the curve's middle by it.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const float u = static_cast<float>(column) / 3.0f, v = static_cast<float>(row) / 3.0f;
      // Halfway across the curve the inner two rows weigh 3/8 each, and 6/8 of 4/3 of the rise is
      // the rise itself.
      const float z = low.z + (row == 1 || row == 2 ? rise * 4.0f / 3.0f : 0.0f);
      set.controlPoints.push_back({low.x + (high.x - low.x) * u, low.y + (high.y - low.y) * v, z, u, v});
    }
  }
  set.materials.push_back({0, static_cast<uint16_t>(material), 0xFFFF, 0xFFFF});
  // The patch stores the place in the set's own material list, not the model's material number,
  // which lies inside the entry just added.
  patch.material = static_cast<uint16_t>(set.materials.size() - 1);
  // The turn of the surface across its span, in units of pi / 256: the
  // more it turns, the finer it is cut close up.
  const float span = std::max(high.y - low.y, 0.01f);
  // The edge leaves at a slope of 4 * rise / span, and the surface turns by twice that angle from
  // one side to the other. A rise of 1 over a span of 4 gives a slope of 1, a turn of 90 degrees
  // and the value 128.
  const float turn = 2.0f * std::atan(4.0f * rise / span) / kPi * 256.0f;
  // A very steep vault comes close to 256, which would not fit the byte; a negative rise ends up
  // as 0.
  patch.bends[1] = static_cast<uint8_t>(std::clamp(turn, 0.0f, 255.0f));
  set.patches.push_back(patch);
}

// The length comes before the radius in the bytes, and the text follows both.
void Model::WarpCylinderNode(ModelPart& part, const TVector& at, float length, float radius, const std::string& text) {
  ByteWriter w;
  w.F32(length);
  w.F32(radius);
  AddVolumeNode(part, kNodeCylinderVolume, at, w, text);
}

void Model::TextNode(ModelPart& part, uint32_t type, const TVector& at, const std::string& text) {
  MeshWriterNode node;
  node.type = type;
  node.position = at;
  node.data.assign(text.begin(), text.end());
  node.data.push_back(0);
  part.nodes.push_back(std::move(node));
}

// The data is twenty bytes, five fields of four bytes each, so their order and widths are the
// format itself.
void Model::PickupNode(ModelPart& part, const TVector& at, int32_t mode, uint32_t item, float countFactor,
                       float respawnDelay) {
  ByteWriter w;
  w.I32(mode);
  w.U32(item);
  w.U32(0xFFFFFFFFu);
  w.F32(countFactor);
  w.F32(respawnDelay);
  MeshWriterNode node;
  node.type = kPickupNodeType;
  node.position = at;
  node.data = w.Take();
  part.nodes.push_back(std::move(node));
}

// Joins the points into a path that runs both ways. The node stands at the first point, or at the
// origin when the list is empty.
void Model::PathNode(ModelPart& part, const std::vector<TVector>& points) {
  std::vector<PathImagePoint> chain;
  for (const TVector& point : points) chain.push_back({point, 0.0f});
  MeshWriterNode node;
  node.type = kPathNodeType;
  node.position = points.empty() ? TVector() : points.front();
  node.data = PathImage(chain, PathJoin::kBothWays, part.name + " path");
  part.nodes.push_back(std::move(node));
}

// Takes nine floats to a record, read as three points each. An incomplete record at the end is
// dropped: 20 floats make 2 records and the last 2 floats are ignored.
void Model::SplineNode(ModelPart& part, uint32_t id, const std::vector<float>& points) {
  const size_t count = points.size() / 9;
  // The box starts at the first point and not at the origin, which would otherwise stretch it when
  // the spline lies far away.
  TBox box = count > 0 ? TBox(Numbers3(points, 0), Numbers3(points, 0)) : TBox(TVector(), TVector());
  // Counts points, not records, so all three points of each record widen the box.
  for (size_t i = 0; i < count * 3; ++i) box.AddPoint(Numbers3(points, i * 3));
  ByteWriter w;
  w.U32(id);
  w.U8(0);
  w.U32(0);
  for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) w.F32(v);
  w.U32(static_cast<uint32_t>(count));
  // Each record is written as its nine floats and a zero word, 40 bytes in all.
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < 9; ++k) w.F32(points[i * 9 + k]);
    w.U32(0);
  }
  MeshWriterNode node;
  node.type = kSplineNodeType;
  node.data = w.Take();
  part.nodes.push_back(std::move(node));
}

namespace {

// The values a light node is written from. Each light method fills in what its kind needs and
// leaves the rest at these defaults.
struct LightNodeFields {
  uint32_t kind = 0;
  uint32_t flags = 0;
  TVector colour;
  COrientation frame;
  float reach = 0.0f;
  float inner = 0.0f;
  // A directional light's length and inner length; a spot light's cone and
  // inner cone (full angles in degrees).
  float range3 = 5000.0f;
  float range4 = 5000.0f;
  uint32_t falloff = 0;
};

// Writes the fields in the fixed order of the light record. The light's frame is stored twice,
// inside the data and as the node's own rotation and position; both are taken from the same source
// here so that they agree.
MeshWriterNode LightNodeOf(const LightNodeFields& light) {
  constexpr float kBox = 5000.0f;
  const TVector& at = light.frame.position;
  ByteWriter w;
  w.U32(light.kind);
  w.U32(light.flags);
  for (float v : {light.colour.x, light.colour.y, light.colour.z}) w.F32(v);
  for (float v : light.frame.matrix.m) w.F32(v);
  for (float v : {at.x, at.y, at.z}) w.F32(v);
  w.U32(0);
  w.F32(light.reach);
  // The same box, 5000 to each side of zero, goes into every light whatever its reach.
  for (float v : {-kBox, -kBox, -kBox, kBox, kBox, kBox}) w.F32(v);
  w.U32(light.falloff);
  for (float v : {light.inner, light.range3, light.range4, 1.0f}) w.F32(v);
  MeshWriterNode node;
  node.type = kNodeLight;
  std::copy(std::begin(light.frame.matrix.m), std::end(light.frame.matrix.m), node.rotation);
  node.position = at;
  node.data = w.Buffer();
  return node;
}

}  // namespace

// The general form, for lights described by no more than colour and place: reach and inner reach
// are both set to 5000. Kinds other than the directional one keep an unturned frame.
void Model::LightNode(ModelPart& part, uint32_t kind, const TVector& colour, const TVector& at, bool castsShadows) {
  constexpr float kReach = 5000.0f;
  LightNodeFields light;
  light.kind = kind;
  // A light that is off lights nothing.
  light.flags = light_flags::kOn | (castsShadows ? light_flags::kShadows : 0u);
  light.colour = colour;
  // A directional light shines along its first axis: from where it stands
  // towards the middle of the model, as the sun over a level does.
  light.frame.SetIdentity();
  light.frame.position = at;
  if (kind == kLightDirectional) light.frame.TurnTowards(TVector(0, 0, 0), true);
  light.reach = light.inner = kReach;
  part.nodes.push_back(LightNodeOf(light));
}

void Model::PointLightNode(ModelPart& part, const TVector& colour, const TVector& at, float outer, float inner,
                           bool moving) {
  LightNodeFields light;
  light.kind = kLightPoint;
  // The moving flag is added only on request, for lamps that travel with the mesh instance they
  // belong to.
  light.flags = light_flags::kOn | light_flags::kExplicitExtents | (moving ? kLightMovesWithInstance : 0u);
  light.colour = colour;
  light.frame.SetIdentity();
  light.frame.position = at;
  light.reach = outer;
  light.inner = inner;
  // Lit by the angle of the surface to the lamp; the reach fades it out.
  light.falloff = 1;
  part.nodes.push_back(LightNodeOf(light));
}

// Outer and inner are distances, while cone and innerCone are full angles in degrees; they go into
// the two fields that hold lengths for a directional light.
void Model::SpotLightNode(ModelPart& part, const TVector& colour, const TVector& at, const TVector& target,
                          float outer, float inner, float cone, float innerCone, bool castsShadows) {
  LightNodeFields light;
  light.kind = kLightSpot;
  light.flags = light_flags::kOn | (castsShadows ? light_flags::kShadows : 0u);
  light.colour = colour;
  // A spot light shines along its first axis.
  light.frame.SetIdentity();
  light.frame.position = at;
  // The position must be set before the turn, which aims from there at the target.
  light.frame.TurnTowards(target, true);
  light.reach = outer;
  light.inner = inner;
  light.range3 = cone;
  light.range4 = innerCone;
  light.falloff = 1;
  part.nodes.push_back(LightNodeOf(light));
}

// The key track goes onto the part, but the sequence joins the model's own list, which PartSpec
// writes with the root only. The flight is therefore started through the root's sequence table.
void Model::FlyCamera(ModelPart& part, const std::string& sequence, const std::vector<CameraKey>& keys) {
  part.keyTracks = CameraFlightTrack(keys, kFramesPerSecond, ViewFrameLookingAt, part.name);
  // One frame past the last key's, so the sequence, held at its end, rests
  // on the last key.
  sequences_.push_back(ModelSequence{sequence, 0, CameraFlightFrames(keys, kFramesPerSecond) + 1, true});
}

// The data holds only the index and the three lens values; unlike a light, the camera keeps its
// place and direction in the node alone.
void Model::CameraNode(ModelPart& part, uint32_t index, const TVector& lens, const TVector& at,
                       const TVector& target) {
  COrientation frame;
  frame.SetIdentity();
  frame.position = at;
  frame.TurnTowards(target, true);
  ByteWriter w;
  w.U32(index);
  for (float v : {lens.x, lens.y, lens.z}) w.F32(v);
  MeshWriterNode node;
  node.type = kCameraNodeType;
  std::copy(std::begin(frame.matrix.m), std::end(frame.matrix.m), node.rotation);
  node.position = at;
  node.data = w.Buffer();
  part.nodes.push_back(std::move(node));
}

// The box comes first in the data and the zero-ended text after it. The corners are written as
// given and the node's position is not set, so they are not offsets from a point.
void Model::WeatherZoneNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text) {
  ByteWriter w;
  for (float v : {low.x, low.y, low.z, high.x, high.y, high.z}) w.F32(v);
  for (char c : text) w.U8(static_cast<uint8_t>(c));
  w.U8(0);
  MeshWriterNode node;
  node.type = kWeatherZoneNodeType;
  node.data = w.Buffer();
  part.nodes.push_back(std::move(node));
}

// The corners are stored as offsets from the node's place. A box from (0, 0, 0) to (4, 4, 2) about
// (2, 2, 1) is written as (-2, -2, -1) to (2, 2, 1).
void Model::BoxAboutNode(ModelPart& part, const TVector& low, const TVector& high, const TVector& at,
                         const std::string& text) {
  const TVector from = low - at, to = high - at;
  ByteWriter w;
  for (float v : {from.x, from.y, from.z, to.x, to.y, to.z}) w.F32(v);
  AddVolumeNode(part, kNodeBoxVolume, at, w, text);
}

// The point need not be the middle of the box; the offsets on either side may differ.
void Model::ReflectorNode(ModelPart& part, const TVector& low, const TVector& high, const TVector& at) {
  BoxAboutNode(part, low, high, at, "reflection");
}

void Model::ResolutionBoxNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text) {
  BoxAboutNode(part, low, high, (low + high) * 0.5f, "resbox\n" + text);
}

// Writes low and high unchanged into the node type that BoxAboutNode fills with offsets, so pass
// them already relative to at.
void Model::TriggerRegionNode(ModelPart& part, const TVector& at, const TVector& low, const TVector& high,
                              const std::string& text) {
  ByteWriter w;
  for (float v : {low.x, low.y, low.z, high.x, high.y, high.z}) w.F32(v);
  AddVolumeNode(part, kNodeBoxVolume, at, w, "TriggerRegion\n" + text);
}

// Stores the box as eight separate corner points behind a head of two words, the corner count and
// the offset of the first point.
void Model::VisibilityBoxNode(ModelPart& part, const TVector& low, const TVector& high, const std::string& text) {
  constexpr uint32_t kCorners = 8;
  // The points follow the name, on a four-byte boundary.
  const auto offset = static_cast<uint32_t>((8 + text.size() + 1 + 3) & ~size_t{3});
  // The offset counts the two words, the text and its closing zero, rounded up to four. For "deck"
  // that is 8 + 4 + 1 = 13, so the points start at 16 and four zero bytes fill the gap.
  ByteWriter w;
  w.U32(kCorners);
  w.U32(offset);
  for (char c : text) w.U8(static_cast<uint8_t>(c));
  while (w.Size() < offset) w.U8(0);
  // The bits of k choose the low or high side of each axis: corner 5 is high x, low y, high z.
  for (uint32_t k = 0; k < kCorners; ++k) {
    w.F32((k & 1) != 0 ? high.x : low.x);
    w.F32((k & 2) != 0 ? high.y : low.y);
    w.F32((k & 4) != 0 ? high.z : low.z);
  }
  MeshWriterNode node;
  node.type = kNodeValues8;
  node.data = w.Buffer();
  part.nodes.push_back(std::move(node));
}

// Turns one effect's source into the form the effect compiler takes. An effect that names no
// texture is fine and keeps kMeshNone; only a name that matches no material gives an empty result.
std::optional<AttachEffectSource> Model::AttachEffect(const ModelPart& part, const std::string& item,
                                                      float radius) const {
  // The kind's word heads the text; the compiler gets only the keys after it.
  const std::string text = NodeText(item);
  // For "glow; texture: foam" the kind is "glow" and the rest is "texture = foam". Without a
  // newline the whole text is the kind, and the limit below leaves the rest empty.
  const size_t head = std::min(text.find('\n'), text.size());
  AttachEffectSource effect;
  effect.kind = text.substr(0, head);
  effect.text = text.substr(std::min(head + 1, text.size()));
  effect.context.nodeRadius = radius;
  effect.context.geometryBox.FromCenterRadius(TVector(), radius);
  effect.context.texture = kMeshNone;
  const char* texture = GetString(effect.text.c_str(), "texture");
  if (texture == nullptr) return effect;
  effect.context.texture = FindMaterial(texture);
  if (effect.context.texture != kMeshNone) return effect;
  std::fprintf(stderr, "content: %s part %s: attach effect names unknown material '%s'\n", file_.c_str(),
               part.name.c_str(), texture);
  return std::nullopt;
}

// Splits the source at "|" into effects and compiles them together into one node. The part gets
// its node only when all of them succeed, so a failure leaves it as it was.
bool Model::AttachNode(ModelPart& part, const TVector& at, float radius, const std::string& source) {
  std::vector<AttachEffectSource> effects;
  // The "<=" gives an empty source one pass, so it still goes to the compiler as one effect
  // without a kind.
  for (size_t from = 0; from <= source.size();) {
    const size_t bar = std::min(source.find('|', from), source.size());
    std::optional<AttachEffectSource> effect = AttachEffect(part, source.substr(from, bar - from), radius);
    if (!effect) return false;
    effects.push_back(std::move(*effect));
    from = bar + 1;
  }
  std::optional<MeshWriterNode> node = AttachEffectNode(effects, at);
  if (!node) {
    std::fprintf(stderr, "content: %s part %s: attach effects '%s' do not compile\n", file_.c_str(), part.name.c_str(),
                 source.c_str());
    return false;
  }
  part.nodes.push_back(std::move(*node));
  return true;
}

namespace {

bool HasWord(const std::vector<std::string>& words, const char* word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Light = kind, red, green, blue, x, y, z [, outer, inner [, cone, inner cone,
// target x, y, z]] [, shadows] [, moving]: a point light (kind 3) given its reach; a spot light (kind 4) with its
// reach, then its cone and inner cone in degrees and the point it shines
// at; any other light as far as it goes.
void ReadLight(ModelPart& part, const std::string& value) {
  // The line is read twice, as words to find the flags and as numbers by position. "3, 1, 1, 1, 0,
  // 0, 5, 20, 4" is a white point light at (0, 0, 5) with reach 20 and inner reach 4.
  const std::vector<std::string> words = SourceWords(value);
  const std::vector<float> n = SourceNumbers(value, 14);
  const uint32_t kind = static_cast<uint32_t>(n[0]);
  if (kind == kLightSpot) {
    Model::SpotLightNode(part, Numbers3(n, 1), Numbers3(n, 4), Numbers3(n, 11), n[7], n[8], n[9], n[10],
                         HasWord(words, "shadows"));
    return;
  }
  // A point light without a reach falls through to the general form and its fixed reach of 5000.
  if (kind == kLightPoint && n[7] > 0.0f) {
    Model::PointLightNode(part, Numbers3(n, 1), Numbers3(n, 4), n[7], n[8], HasWord(words, "moving"));
    return;
  }
  Model::LightNode(part, kind, Numbers3(n, 1), Numbers3(n, 4), HasWord(words, "shadows"));
}

}  // namespace

// Handles the sections in order and stops at the first error, after printing it. A false result
// can leave the model partly filled, so it should not be written then.
bool Model::Read(const std::vector<SourceSection>& sections) {
  for (const SourceSection& s : sections) {
    // Only the first space divides the heading: "part deck house" is a part named "deck house". A
    // heading without a space has an empty name.
    const size_t space = s.name.find(' ');
    const std::string kind = s.name.substr(0, space);
    const std::string name = space == std::string::npos ? std::string() : s.name.substr(space + 1);
    if (kind == "material") {
      Material(name, ParsePaintColour(s.Get("Colour", "200, 200, 200")), static_cast<uint32_t>(s.Number("Surface")),
               s.Get("Label"));
      // The darker edge is on unless the source turns it off, while reflection and glow are off
      // unless asked for.
      materials_.back().edged = s.Number("Edge", 1.0f) != 0.0f;
      materials_.back().reflectivity = s.Number("Reflect");
      materials_.back().glow = s.Number("Glow") != 0.0f;
      if (!StorageMode(s.Get("Store", "raw"), materials_.back().storage)) {
        std::fprintf(stderr, "content: %s material %s: unknown Store\n", file_.c_str(), name.c_str());
        return false;
      }
      continue;
    }
    // Sections of other kinds are passed over without an error.
    if (kind != "part") continue;
    ModelPart& part = Part(name, Numbers3(SourceNumbers(s.Get("At"), 3), 0));
    part.drawnWithRoot = s.Number("DrawnWithRoot") != 0.0f;
    const std::vector<CameraKey> flight = ReadCameraKeys(s.All("Key"));
    // A flight needs two keys at least; a single key makes no movement and adds neither track nor
    // sequence.
    if (flight.size() >= 2) FlyCamera(part, s.Get("Flight", "Idle"), flight);
    for (const SourceLine& line : s.lines) {
      const std::vector<std::string> words = SourceWords(line.value);
      const std::vector<float> n = SourceNumbers(line.value, 8);
      // The material is the last word of a shape line. It is looked up for every line, but a miss
      // counts only for the shapes listed below, since other lines end in something else.
      const uint32_t material = words.empty() ? kMeshNone : FindMaterial(words.back());
      if (line.key == "Box" || line.key == "Hull" || line.key == "Cylinder" || line.key == "Plane" || line.key == "Sheet" ||
          line.key == "Vault") {
        if (material == kMeshNone) {
          std::fprintf(stderr, "content: %s part %s: unknown material in '%s'\n", file_.c_str(), name.c_str(),
                       line.value.c_str());
          return false;
        }
      }
      if (line.key == "Box") Box(part, Numbers3(n, 0), Numbers3(n, 3), material);
      if (line.key == "Plane") Plane(part, Numbers3(n, 0), Numbers3(n, 3), static_cast<uint32_t>(n[6]), material);
      if (line.key == "Sheet") Sheet(part, Numbers3(n, 0), Numbers3(n, 3), static_cast<uint32_t>(n[6]), material);
      // The source gives the height once, so low's z serves for both corners: "0, 0, 3, 4, 6, 1,
      // roof" spans (0, 0, 3) to (4, 6, 3) with a rise of 1.
      if (line.key == "Vault") Vault(part, Numbers3(n, 0), TVector(n[3], n[4], n[2]), n[5], material);
      if (line.key == "Hull") Hull(part, n[0], n[1], n[2], n[3], n[4], n[5], material);
      if (line.key == "Cylinder")
        Cylinder(part, Numbers3(n, 0), n[3], n[4], static_cast<uint32_t>(n[5]), material);
      if (line.key == "Light") ReadLight(part, line.value);
      if (line.key == "Camera") {
        // A camera takes ten numbers, more than the eight read for every line above.
        const std::vector<float> c = SourceNumbers(line.value, 10);
        CameraNode(part, static_cast<uint32_t>(c[0]), Numbers3(c, 1), Numbers3(c, 4), Numbers3(c, 7));
      }
      if (line.key == "WeatherZone") {
        // Numbers stand before the bar and text after it. Without a bar the position is npos, so
        // the whole line is read as numbers and the text stays empty; the lines below use the same
        // form.
        const size_t bar = line.value.find('|');
        const std::vector<float> box = SourceNumbers(line.value.substr(0, bar), 6);
        WeatherZoneNode(part, Numbers3(box, 0), Numbers3(box, 3),
                        "weatherzone\n" + (bar == std::string::npos ? std::string() : NodeText(line.value.substr(bar + 1))));
      }
      if (line.key == "VisibilityBox") {
        const size_t bar = line.value.find('|');
        const std::vector<float> box = SourceNumbers(line.value.substr(0, bar), 6);
        const std::vector<std::string> label =
            bar == std::string::npos ? std::vector<std::string>() : SourceWords(line.value.substr(bar + 1));
        // Only the first word after the bar becomes the box's name.
        VisibilityBoxNode(part, Numbers3(box, 0), Numbers3(box, 3), label.empty() ? std::string() : label.front());
      }
      if (line.key == "Reflector") {
        const size_t bar = line.value.find('|');
        const std::vector<float> box = SourceNumbers(line.value.substr(0, bar), 6);
        const TVector low = Numbers3(box, 0), high = Numbers3(box, 3);
        // Here the part after the bar is a point, not text; without it the reflector stands in the
        // middle of its box.
        const TVector at =
            bar == std::string::npos ? (low + high) * 0.5f : Numbers3(SourceNumbers(line.value.substr(bar + 1), 3), 0);
        ReflectorNode(part, low, high, at);
      }
      if (line.key == "ResolutionBox") {
        const size_t bar = line.value.find('|');
        const std::vector<float> box = SourceNumbers(line.value.substr(0, bar), 6);
        ResolutionBoxNode(part, Numbers3(box, 0), Numbers3(box, 3),
                          bar == std::string::npos ? std::string() : NodeText(line.value.substr(bar + 1)));
      }
      if (line.key == "WarpCylinder") {
        const size_t bar = line.value.find('|');
        const std::vector<float> c = SourceNumbers(line.value.substr(0, bar), 5);
        WarpCylinderNode(part, Numbers3(c, 0), c[3], c[4],
                         bar == std::string::npos ? std::string() : NodeText(line.value.substr(bar + 1)));
      }
      if (line.key == "Path") {
        // A path has no fixed length, so as many numbers are asked for as the line has words. They
        // are taken in threes, and one or two left over are ignored.
        const std::vector<float> p = SourceNumbers(line.value, SourceWords(line.value).size());
        std::vector<TVector> points;
        for (size_t i = 0; i + 2 < p.size(); i += 3) points.push_back(Numbers3(p, i));
        PathNode(part, points);
      }
      if (line.key == "Spline") {
        const std::vector<float> p = SourceNumbers(line.value, SourceWords(line.value).size());
        // The first number is the spline's id and the rest are its records; an empty line adds no
        // node.
        if (!p.empty()) SplineNode(part, static_cast<uint32_t>(p[0]), std::vector<float>(p.begin() + 1, p.end()));
      }
      if (line.key == "Pickup") {
        const std::vector<float> pickup = SourceNumbers(line.value, 7);
        PickupNode(part, Numbers3(pickup, 0), static_cast<int32_t>(pickup[3]), static_cast<uint32_t>(pickup[4]),
                   pickup[5], pickup[6]);
      }
      if (line.key == "Attach") {
        const size_t bar = line.value.find('|');
        const std::vector<float> at = SourceNumbers(line.value.substr(0, bar), 4);
        const std::string effects = bar == std::string::npos ? std::string() : line.value.substr(bar + 1);
        if (!AttachNode(part, Numbers3(at, 0), at[3], effects)) return false;
      }
      if (line.key == "Node") {
        const size_t bar = line.value.find('|');
        // The numbers are the node's type and then its place, so the place starts at index 1.
        const std::vector<float> head = SourceNumbers(line.value.substr(0, bar), 4);
        TextNode(part, static_cast<uint32_t>(head[0]), Numbers3(head, 1),
                 bar == std::string::npos ? std::string() : NodeText(line.value.substr(bar + 1)));
      }
    }
  }
  // A model without a part is refused, because Write takes the first part as its root without
  // checking.
  return !parts_.empty();
}

// Gathers one part into the form the mesh writer takes. The order matters: both normal steps need
// the faces and the positions of all frames, and the link nodes need the root's own nodes in place
// before they are numbered.
MeshFileSpec Model::PartSpec(const ModelPart& part, bool root) const {
  MeshFileSpec s;
  s.name = part.name;
  if (part.drawnWithRoot) s.extraFlags = kOrdinaryMeshClass;
  s.vertexCount = static_cast<uint32_t>(part.positions.size());
  s.frameCount = frames_;
  s.faces = part.faces;
  s.positions = part.positions;
  // Later frames are used only when they are complete: 3 frames of 8 vertices need exactly 16 more
  // positions. Otherwise the first frame is repeated, so the part keeps still but has as many
  // frames as the model.
  if (part.laterFrames.size() == static_cast<size_t>(frames_ - 1) * s.vertexCount) {
    s.positions.insert(s.positions.end(), part.laterFrames.begin(), part.laterFrames.end());
  } else {
    for (uint32_t f = 1; f < frames_; ++f) s.positions.insert(s.positions.end(), part.positions.begin(), part.positions.end());
  }
  // Every corner maps the whole texture, so a face shows its material's
  // colour and label.
  static const MeshUv kCorners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  s.uvs.assign(std::begin(kCorners), std::end(kCorners));
  for (size_t f = 0; f < part.faces.size(); ++f) {
    FaceTextureRecord record{part.faceMaterials[f], {}};
    // Even faces take texture corners 0, 1, 2 and odd ones 0, 2, 3. For a quad that starts on an
    // even face this lays the whole picture across its two triangles.
    const uint32_t second = f % 2 == 0 ? 1 : 2;
    const uint32_t uv[3] = {0, second, second + 1};
    for (int c = 0; c < 3; ++c) {
      // The second number picks the light normal entry that AddFlatLightNormals makes for the same
      // face and corner; white leaves the texture's colour as it is.
      record.corners[c] = {uv[c], static_cast<uint32_t>(3 * f + static_cast<size_t>(c)), {255, 255, 255, 255}};
    }
    s.faceTextures.push_back(record);
  }
  AddFlatLightNormals(s);
  // The file name must be the one Write gives the packed textures, so both build it from Stem.
  SetPackedTextureTable(s, PackedTextureFileName(Stem()), materials_.size(), static_cast<uint32_t>(materials_.size()));
  AddVertexNormals(s);
  s.nodes = part.nodes;
  s.skeleton = part.skeleton;
  s.keyTracks = part.keyTracks;
  s.patchSet = part.patches;
  if (root) {
    // One link node for each further part, in the order Write numbers their files. If the root has
    // 3 nodes of its own, parts 1 and 2 get nodes 3 and 4.
    for (size_t i = 1; i < parts_.size(); ++i) {
      MeshWriterNode link;
      link.position = parts_[i].at;
      s.linkedMeshNodes.push_back(static_cast<uint32_t>(s.nodes.size()));
      s.nodes.push_back(link);
    }
  }
  // The root carries the model's sequences and any other part its own. The table is added last, so
  // the link node numbers recorded above stay right.
  const std::vector<ModelSequence>& sequences = root ? sequences_ : part.sequences;
  if (!sequences.empty()) {
    std::vector<MeshWriterSequence> records;
    for (const ModelSequence& sequence : sequences) {
      records.push_back({sequence.name, sequence.once ? AnimSequence::kOnce : AnimSequence::kLoop, sequence.firstFrame,
                         sequence.frameCount, kFramesPerSecond});
    }
    s.nodes.push_back(SequenceTableNode(records));
  }
  return s;
}

std::vector<uint8_t> Model::MaterialTexture(const ModelMaterial& material) const {
  // The colour is all a placeholder face needs; its alpha, when below 255,
  // blends the faces over what lies behind them (foam on the sea).
  const PaintColour colour = material.colour;
  // A glow starts from its own colour with alpha 0, so the soft disc's rim fades out in that
  // colour and not towards black.
  Canvas canvas(kTextureSize, kTextureSize, material.glow ? PaintColour{colour.r, colour.g, colour.b, 0} : colour);
  if (material.glow) canvas.Disc(kTextureSize / 2, kTextureSize / 2, kTextureSize / 2 - 1, colour, true);
  // The edge has three quarters of the brightness, 200 becoming 150, and keeps the alpha so that
  // it blends like the rest.
  const PaintColour edge{static_cast<uint8_t>(colour.r * 3 / 4), static_cast<uint8_t>(colour.g * 3 / 4),
                         static_cast<uint8_t>(colour.b * 3 / 4), colour.a};
  if (material.edged && !material.glow) canvas.Frame(0, 0, kTextureSize - 1, kTextureSize - 1, edge);
  if (!material.label.empty() && !material.glow) {
    // The larger letters are used when the label at double size fits in 62 pixels, which leaves
    // one free on each side: a width of 31 is doubled, 32 is not.
    const int scale = Canvas::LabelWidth(material.label, 1) * 2 <= kTextureSize - 2 ? 2 : 1;
    canvas.Label((kTextureSize - Canvas::LabelWidth(material.label, scale)) / 2, (kTextureSize - 5 * scale) / 2,
                 material.label, PaintColour{20, 20, 20, 255}, scale);
  }
  // 32-bit ARGB with its mip levels: the device's texture cache copies only
  // that plain layout to the graphics card, and only the levels the file
  // holds, so any other layout, or a face seen small enough to take a
  // smaller level, would reach the screen black. The canvas holds its
  // pixels in that byte order already.
  std::vector<uint8_t> pixels = canvas.Pixels();
  CTexture texture;
  texture.Create(pixels.data(), 4, kTextureSize, kTextureSize, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kBitmapMipmapped,
                 TextureName(Stem(), material).c_str(), true);
  // A glow needs blending even when its colour is opaque, because its picture holds transparent
  // pixels.
  if (colour.a < 255 || material.glow) texture.SetBlendMode(kBlendTranslucent, 0, 0, true);
  if (material.reflectivity > 0.0f) texture.SetReflectivity(material.reflectivity);
  // The surface number sits in the top eight bits of the flags, so 3 adds 0x03000000 and only
  // values up to 255 fit. The flags already set are kept.
  texture.flags |= kTextureTwoSided | (material.surface << 24);
  std::vector<uint8_t> bytes;
  texture.Serialize(bytes, material.storage);
  return bytes;
}

// Cuts the folder and everything from the first dot of the name: "levels/boat.low.mesh" gives
// "boat". Two models with the same stem in one folder would therefore get the same texture file
// name.
std::string Model::Stem() const {
  const size_t slash = file_.find_last_of('/');
  const std::string name = slash == std::string::npos ? file_ : file_.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

// Returns the root mesh first, then its voxel companion if there is one, the linked meshes and the
// packed textures. It needs at least one part, which a true result from Read ensures.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Model::Write() const {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  const MeshFileSpec root = PartSpec(parts_.front(), true);
  files.emplace_back(file_, WriteMeshFile(root));
  // The companion is made only when both column counts are set. The last four letters are
  // exchanged, so "a/boat.mesh" gives "a/boat.vxl"; it covers the faces of the root and not those
  // of the linked parts.
  if (voxelColumns_.first != 0 && voxelColumns_.second != 0 && file_.ends_with("mesh")) {
    files.emplace_back(file_.substr(0, file_.size() - 4) + "vxl",
                       WriteVxlFile(FaceColumnGrid(root, voxelColumns_.first, voxelColumns_.second)));
  }
  for (size_t i = 1; i < parts_.size(); ++i) {
    // Linked files are counted from 0 while the parts after the root start at 1.
    files.emplace_back(MeshData::LinkedMeshFileName(file_, static_cast<uint32_t>(i - 1)),
                       WriteMeshFile(PartSpec(parts_[i], false)));
  }
  const size_t slash = file_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : file_.substr(0, slash + 1);
  std::vector<PackedTexture> textures;
  // The textures keep the order of materials_, because the faces refer to them by that index.
  for (const ModelMaterial& material : materials_) textures.push_back({TextureName(Stem(), material), MaterialTexture(material)});
  files.emplace_back(folder + PackedTextureFileName(Stem()), WritePackedTextureFile(textures));
  return files;
}
