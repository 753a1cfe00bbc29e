// Operations on a loaded or in-memory MeshData: construction, nodes, frames
// and normals, bounds, texture coverage and flags, baking a transform.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/Matrix.h"
#include "mesh/KeyTrack.h"
#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshRenderData.h"
#include "mesh/NormalTable.h"
#include "mesh/PatchSet.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"

namespace {

// Face corners are 16-bit vertex numbers, 0 to 65535, so this is the largest vertex count they can
// address.
constexpr uint64_t kMaxVertices = 65536;
constexpr size_t kMaxNameLength = 32;

// The corner order decides which way the normal points; swapping two corners of a face flips it.
TVector FaceNormalOf(const TVector* p, const MeshFace& face) {
  TVector normal;
  (p[face.v[1]] - p[face.v[0]]).Cross(p[face.v[2]] - p[face.v[0]], normal);
  normal.Normalize();
  return normal;
}

// The angle between the two edges that leave corner c of the face.
float CornerAngle(const TVector* p, const MeshFace& face, uint32_t c) {
  const TVector at = p[face.v[c]];
  const TVector a = p[face.v[(c + 1) % 3]] - at;
  const TVector b = p[face.v[(c + 2) % 3]] - at;
  const float lengths = a.Length() * b.Length();
  // A zero-length edge has no direction. Returning 0 avoids the division and gives the corner no
  // weight in the normal sums.
  if (lengths == 0.0f) return 0.0f;
  // Rounding can push the cosine of nearly parallel edges just past 1, where acos would return
  // NaN.
  return std::acos(std::clamp(a.Dot(b) / lengths, -1.0f, 1.0f));
}

// Normalizes its own copy, so callers can pass raw sums of weighted normals.
uint16_t EncodeDirection(TVector direction) {
  direction.Normalize();
  return NearestUnitNormal(direction);
}

TVector DecodeDirection(uint16_t code) {
  const UnitNormal& n = DecodeUnitNormal(code);
  return TVector(n.x, n.y, n.z);
}

// Row vector times the 3 x 3 rows.
TVector MultiplyRows(const TVector& v, const TMatrix& m) {
  // With v = (1, 0, 0) the result is m[0], m[1], m[2], the first row. No translation is applied,
  // so this suits directions as well as points already moved by an offset.
  return TVector(v.x * m.m[0] + v.y * m.m[3] + v.z * m.m[6], v.x * m.m[1] + v.y * m.m[4] + v.z * m.m[7],
                 v.x * m.m[2] + v.y * m.m[5] + v.z * m.m[8]);
}

// Case folding by bit 0x20, as artists' node texts are matched.
bool ContainsFolded(const uint8_t* text, size_t size, const char* word) {
  const size_t length = std::strlen(word);
  // The text ends at the first zero byte or at size, whichever comes first, so data without a
  // terminator is never read past its end.
  const size_t end = std::find(text, text + size, uint8_t{0}) - text;
  for (size_t at = 0; at + length <= end; ++at) {
    size_t i = 0;
    while (i < length && (text[at + i] | 0x20) == (static_cast<uint8_t>(word[i]) | 0x20)) ++i;
    // An empty word matches at once, even in empty text.
    if (i == length) return true;
  }
  return false;
}

bool IsLoaded(const CTexture& texture) { return texture.bitmap && texture.bitmap->pixels; }

// Insists on pixels in memory, unlike LoadTexture, which is also content with a device texture.
// The pointer comes back unchanged, null included.
CTexture* Loaded(CTexture* texture) {
  if (texture && !IsLoaded(*texture)) texture->Load(nullptr, true);
  return texture;
}

// Texel density along each patch's four boundary edges, between its corner
// control points, into the slots its material names.
void AddPatchCoverage(const PatchSet& patches, float scale, std::vector<float>& coverage) {
  static const uint32_t kCorner[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};  // column, row
  for (uint32_t p = 0; p < patches.PatchCount(); ++p) {
    const uint16_t material = patches.patches[p].material;
    if (material >= patches.materials.size()) continue;
    for (uint32_t edge = 0; edge < 4; ++edge) {
      const PatchControlPoint* a = patches.GetControlPoint(p, kCorner[edge][0], kCorner[edge][1]);
      const PatchControlPoint* b = patches.GetControlPoint(p, kCorner[(edge + 1) % 4][0], kCorner[(edge + 1) % 4][1]);
      auto corner = [&](uint32_t k) {
        // Corner column or row 3 of the control grid lies at parameter 1, and 0 at parameter 0.
        // The world length is taken between these evaluated surface points, the texture length
        // between the control points' own coordinates.
        return patches.EvaluatePoint(p, kCorner[k][0] == 3 ? 1.0f : 0.0f, kCorner[k][1] == 3 ? 1.0f : 0.0f);
      };
      const float worldLength = (corner((edge + 1) % 4) - corner(edge)).Length();
      const float du = b->u - a->u;
      const float dv = b->v - a->v;
      const float uvLength = std::sqrt(du * du + dv * dv);
      // Written as a negation so that NaN is skipped as well as zero, which could not be divided
      // by.
      if (!(uvLength > 0.0f)) continue;
      for (uint16_t slot : patches.materials[material].slots) {
        // Each slot keeps its largest world length per texture unit: an edge 2 units long that
        // spans 0.5 of the texture at scale 1 gives 4.
        if (slot < coverage.size()) coverage[slot] = std::max(coverage[slot], worldLength * scale / uvLength);
      }
    }
  }
}

COrientation NodeFrameOf(const float rotation[9], const TVector& position) {
  COrientation frame;
  std::memcpy(frame.GetMatrix().m, rotation, sizeof(float) * 9);
  frame.GetPosition() = position;
  return frame;
}

}  // namespace

// The match is case-sensitive and the order counts: a name holding both "_LOD" and "_INTERNAL"
// yields 1.
uint32_t MeshData::ClassFromName(const std::string& text) {
  if (text.find("_LOD") != std::string::npos) return 1;
  if (text.find("_INTERNAL") != std::string::npos) return 4;
  return 2;
}

// The old contents are cleared before the limits are checked, so a refused call leaves an empty
// mesh, not the previous one. Positions, texture coordinates and face corners all start at zero
// for the caller to fill.
bool MeshData::InitEmpty(const std::string& meshName, uint32_t vertices, uint32_t faceTotal, uint32_t textureTotal,
                         uint32_t slots, uint32_t uvTotal, uint32_t frames) {
  ClearContents();
  Reset();
  if (vertices > kMaxVertices || textureTotal > kMaxMeshTextures || slots > kMaxMeshTextures) {
    DebugPrintf("MeshData: %u vertices, %u textures or %u slots are more than a mesh can index\n", vertices,
                textureTotal, slots);
    return false;
  }
  version = kMeshVersion;
  name = meshName.substr(0, kMaxNameLength);
  // The class comes from the shortened name, so a marker beyond the first 32 characters has no
  // effect.
  flags = ClassFromName(name);
  vertexCount = vertices;
  faceCount = faceTotal;
  frameCount = frames;
  textureCount = textureTotal;
  textureSlotCount = slots;
  // All frames share one array, with frame r starting at r * vertexCount. The product is widened
  // to size_t first so that it is not computed in 32 bits.
  allPositions.assign(size_t{frames} * vertices, TVector());
  slotTextures.assign(slots, nullptr);
  textures.assign(textureTotal, nullptr);
  uvs.assign(uvTotal, MeshUv{0.0f, 0.0f});
  faces.assign(faceTotal, MeshFace{{0, 0, 0}});
  // A new face names no texture slot and its corners belong to no light normal until these are
  // assigned.
  FaceTextureRecord fresh{kMeshNone, {}};
  for (CornerTexture& corner : fresh.corners) corner = CornerTexture{0, kMeshNone, {0xFF, 0xFF, 0xFF, 0xFF}};
  faceTextures.assign(faceTotal, fresh);
  return true;
}

// Each quad gets four vertices and four texture coordinates of its own and two triangles, in a
// single frame. Only indices and the texture are set here; positions and coordinates stay zero.
bool MeshData::InitQuadMesh(const std::string& meshName, uint32_t quads, CTexture* texture) {
  // Multiplied in 64 bits, as 2^30 quads times 4 would wrap to 0 in 32 bits and pass. Checking
  // before InitEmpty also leaves the existing mesh untouched on this failure.
  if (uint64_t{quads} * 4 > kMaxVertices) {
    DebugPrintf("MeshData: %u quads are more than a mesh can index\n", quads);
    return false;
  }
  if (!InitEmpty(meshName, 4 * quads, 2 * quads, 1, 1, 4 * quads, 1)) return false;
  SetTexture(0, texture);
  // Slots are filled from the texture list, so this has to follow SetTexture or slot 0 would hold
  // null.
  CopySlotTextures();
  for (uint32_t i = 0; i < quads; ++i) {
    // At the limit of 16384 quads the last base is 65532, so base + 3 is 65535 and still fits in
    // 16 bits.
    const uint16_t base = static_cast<uint16_t>(4 * i);
    // Quad 1 has base 4 and becomes faces 2 (4, 5, 7) and 3 (5, 6, 7), which share the diagonal
    // 5-7.
    faces[2 * i] = MeshFace{{base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3)}};
    faces[2 * i + 1] = MeshFace{{static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)}};
    for (uint32_t f = 2 * i; f < 2 * i + 2; ++f) {
      faceTextures[f].textureSlot = 0;
      // There is one texture coordinate per vertex in the same order, so the vertex number serves
      // as both indices.
      for (uint32_t c = 0; c < 3; ++c) faceTextures[f].corners[c].uvIndex = faces[f].v[c];
    }
  }
  return true;
}

void MeshData::SetTexture(uint32_t index, CTexture* texture) {
  if (index < textures.size()) textures[index] = texture;
}

// Slots are looked up in the texture owner, which may be another mesh; without an owner, or for a
// slot out of range, the result is null.
CTexture* MeshData::LoadSlotTexture(uint32_t slot) {
  if (textureOwner == nullptr || slot >= textureOwner->slotTextures.size()) return nullptr;
  return LoadTexture(textureOwner->slotTextures[slot]);
}

CTexture* MeshData::LoadTexture(CTexture* texture) {
  if (texture != nullptr) {
    const CTextureBitmap* bitmap = texture->bitmap;
    // Either pixels or a device texture counts as loaded, so a texture that has given up its
    // pixels after upload is not read again.
    if (bitmap == nullptr || (bitmap->pixels == nullptr && bitmap->deviceTexture == nullptr)) {
      texture->Load(&texture->source, true);
    }
  }
  return texture;
}

// Built on the first call and kept in renderData, so later calls return the same object. The mesh
// owns it, so the reference must not outlive the mesh.
CMeshRenderData& MeshData::GetRenderData() {
  if (renderData == nullptr) renderData = std::make_unique<CMeshRenderData>(*this);
  return *renderData;
}

void MeshData::CopySlotTextures() {
  // Slots beyond the end of the texture list become null.
  for (size_t s = 0; s < slotTextures.size(); ++s) slotTextures[s] = s < textures.size() ? textures[s] : nullptr;
}

// Compares addresses, not names. A mesh without an owner, or one absent from its owner's list,
// gives -1.
int32_t MeshData::GetIndexInOwner() const {
  if (!owner) return -1;
  for (size_t i = 0; i < owner->linkedMeshes.size(); ++i) {
    if (owner->linkedMeshes[i].get() == this) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t MeshData::FindNodeByType(uint32_t type) const {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].type == type) return static_cast<int32_t>(i);
  }
  return -1;
}

void MeshData::CollectNodesByType(uint32_t type, std::vector<uint32_t>& out) const {
  out.clear();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].type == type) out.push_back(static_cast<uint32_t>(i));
  }
}

// The pointer leads into the nodes vector, so a later AddNode can invalidate it; keep the index
// from FindTextNode if nodes may still be added.
const MeshNode* MeshData::FindTextNodePtr(const char* text) const {
  const int32_t index = FindTextNode(text);
  return index < 0 ? nullptr : &nodes[index];
}

int32_t MeshData::FindTextNode(const char* text) const {
  if (!text) return -1;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const MeshNode& node = nodes[i];
    // Only property nodes that hold data are searched, and the first match wins.
    if (node.type == kNodeProperties && node.Data() && ContainsFolded(node.Data(), node.data.size(), text))
      return static_cast<int32_t>(i);
  }
  return -1;
}

const MeshNode* MeshData::GetNode(uint32_t index) const { return index < nodes.size() ? &nodes[index] : nullptr; }

int32_t MeshData::GetNodeBone(uint32_t index) const {
  return index < nodeBones.size() && nodeBones[index] != kMeshNone ? static_cast<int32_t>(nodeBones[index]) : -1;
}

// Keeps nodes, nodeFrames and nodeBones parallel, so that one index serves all three. A non-finite
// orientation is reported, but the node is still added.
void MeshData::AddNode(const MeshNode& node, bool animated, uint32_t boneIndex) {
  flags |= kMeshHasNodeBones;
  const bool finite = std::all_of(std::begin(node.rotation), std::end(node.rotation), [](float v) { return std::isfinite(v); }) &&
                      std::isfinite(node.position.x) && std::isfinite(node.position.y) && std::isfinite(node.position.z);
  if (!finite) DebugPrintf("Bad Orientation!\n");
  nodes.push_back(node);
  // Earlier nodes may have no entry here. If this is the third node and nodeFrames is empty, it
  // grows to 2 and the next line adds entry 2, matching the node's index.
  nodeFrames.resize(nodes.size() - 1);
  nodeFrames.emplace_back();
  if (animated) {
    NodeFrame frame;
    std::memcpy(frame.rotation, node.rotation, sizeof frame.rotation);
    frame.position = node.position;
    // Every frame starts with the node's rest orientation. frameCount must therefore be set before
    // animated nodes are added; other nodes keep an empty list.
    nodeFrames.back().assign(frameCount, frame);
  }
  nodeBones.resize(nodes.size() - 1, kMeshNone);
  nodeBones.push_back(boneIndex);
}

void MeshData::SelectFrame(uint32_t frame) {
  // A frame out of range is ignored and the current one stays selected.
  if (frame < frameCount) currentFrame = frame;
}

void MeshData::ComputeFaceNormals() {
  // Sized before the early return, so the array matches the counts even when the normals stay
  // zero.
  allFaceNormals.assign(size_t{frameCount} * faceCount, TVector());
  // Without faces there is nothing per frame, however many frames the file names.
  if (faceCount == 0 || allPositions.size() < size_t{frameCount} * vertexCount) return;
  for (uint32_t r = 0; r < frameCount; ++r) {
    const TVector* p = allPositions.data() + size_t{r} * vertexCount;
    for (uint32_t f = 0; f < faceCount; ++f) allFaceNormals[size_t{r} * faceCount + f] = FaceNormalOf(p, faces[f]);
  }
}

void MeshData::ComputeVertexNormals() {
  if (faceCount == 0 || allPositions.size() < size_t{frameCount} * vertexCount) return;
  flags |= kMeshHasVertexNormals;
  // Only the size is compared, so after moving vertices without changing the counts, call
  // ComputeFaceNormals first to have the new positions taken into account.
  if (allFaceNormals.size() != size_t{frameCount} * faceCount) ComputeFaceNormals();
  allVertexNormalCodes.assign(size_t{frameCount} * vertexCount, 0);
  std::vector<TVector> sums(vertexCount);
  for (uint32_t r = 0; r < frameCount; ++r) {
    const TVector* p = allPositions.data() + size_t{r} * vertexCount;
    std::fill(sums.begin(), sums.end(), TVector());
    for (uint32_t f = 0; f < faceCount; ++f) {
      const TVector& normal = allFaceNormals[size_t{r} * faceCount + f];
      // Weighting by corner angle makes the result independent of how a flat area is cut up: two
      // triangles with 45 degrees each at a vertex count as much as one with 90.
      for (uint32_t c = 0; c < 3; ++c) sums[faces[f].v[c]].Add(normal * CornerAngle(p, faces[f], c));
    }
    for (uint32_t v = 0; v < vertexCount; ++v) allVertexNormalCodes[size_t{r} * vertexCount + v] = EncodeDirection(sums[v]);
  }
}

void MeshData::BuildLightNormals(float smoothingAngle) {
  // The codes are computed from the groups and corner list built here, so the order of the two
  // calls is fixed.
  GroupLightNormalCorners(smoothingAngle);
  ComputeLightNormalCodes();
}

// A negative angle selects the smoothing groups; otherwise it is a limit in radians between the
// face normals. An edge with no face on the other side is never smooth.
bool MeshData::IsSmoothEdge(uint32_t halfEdge, float smoothingAngle) const {
  const HalfEdge* edge = GetHalfEdge(halfEdge);
  if (!edge || edge->twin == kMeshNone) return false;
  const uint32_t a = edge->face;
  const uint32_t b = halfEdges[edge->twin].face;
  if (smoothingAngle < 0.0f)
    return a < smoothingGroups.size() && b < smoothingGroups.size() && (smoothingGroups[a] & smoothingGroups[b]) != 0;
  const TVector* normals = CurrentFaceNormals();
  if (!normals) return false;
  // The comparison is strict, so an angle of 0 makes every edge hard, even between coplanar faces.
  return std::acos(std::clamp(normals[a].Dot(normals[b]), -1.0f, 1.0f)) < smoothingAngle;
}

// Splits the corners around each vertex into fans bounded by hard edges, each fan sharing one
// light normal. Half-edge h belongs to corner h % 3 of face h / 3, and every corner ends up in
// exactly one group.
void MeshData::GroupLightNormalCorners(float smoothingAngle) {
  flags |= kMeshLightNormalsCurrent | kMeshPackedCorners;
  BuildHalfEdges();
  if (allFaceNormals.size() != size_t{frameCount} * faceCount) ComputeFaceNormals();
  // Angles are tested on the current frame's normals, so the groups are judged on frame 0 and then
  // serve all frames. Frame 0 stays selected afterwards.
  SelectFrame(0);
  lightNormals.clear();
  lightNormalCount = 0;
  cornerList.clear();
  cornerList.reserve(size_t{faceCount} * 3);
  for (FaceTextureRecord& record : faceTextures) {
    // kMeshNone marks a corner as not yet grouped. Indices left from an earlier run would make the
    // loop below skip those corners.
    for (CornerTexture& corner : record.corners) corner.lightNormalIndex = kMeshNone;
  }
  if (faceTextures.size() < faceCount || halfEdges.empty()) return;
  const size_t limit = halfEdges.size();
  for (uint32_t start = 0; start < faceCount * 3; ++start) {
    if (faceTextures[start / 3].corners[start % 3].lightNormalIndex != kMeshNone) continue;
    const uint32_t k = static_cast<uint32_t>(lightNormals.size());
    // The group covers cornerList from first up to, but not including, end; end is filled in once
    // both walks are done.
    LightNormalRecord record{halfEdges[start].from, static_cast<uint32_t>(cornerList.size()), 0};
    auto take = [&](uint32_t h) {
      uint32_t& index = faceTextures[h / 3].corners[h % 3].lightNormalIndex;
      if (index != kMeshNone) return;
      index = k;
      // Packed as face * 4 + corner: half-edge 7 is corner 1 of face 2 and is stored as 9.
      // ComputeLightNormalCodes unpacks it with / 4 and % 4.
      cornerList.push_back(h / 3 * 4 + h % 3);
    };
    take(start);
    // One way round while the crossed edge (the previous corner's) is smooth.
    uint32_t h = start;
    bool closed = false;
    // The step limit ends the walk even if the links never lead back to start.
    for (size_t steps = 0; steps < limit; ++steps) {
      const uint32_t crossed = halfEdges[h].prev;
      if (!IsSmoothEdge(crossed, smoothingAngle)) break;
      // The previous half-edge runs into this vertex, so its twin leaves the same vertex on the
      // neighbouring face.
      h = halfEdges[crossed].twin;
      if (h == start) {
        closed = true;
        break;
      }
      take(h);
    }
    // Then the other way, across each corner's own edge.
    h = start;
    // The start corner may lie in the middle of an open fan, so the other side needs its own walk.
    // A closed fan has already been covered in full.
    for (size_t steps = 0; !closed && steps < limit; ++steps) {
      if (!IsSmoothEdge(h, smoothingAngle)) break;
      // The twin of an outgoing edge runs into the vertex, and the one after it leaves the vertex
      // again on the next face.
      h = halfEdges[halfEdges[h].twin].next;
      if (h == start) break;
      take(h);
    }
    record.end = static_cast<uint32_t>(cornerList.size());
    lightNormals.push_back(record);
  }
  lightNormalCount = static_cast<uint32_t>(lightNormals.size());
}

void MeshData::ComputeLightNormalCodes() {
  // Sized before the early return, so there is a code for every light normal in every frame, zero
  // until computed.
  allLightNormalCodes.assign(size_t{frameCount} * lightNormalCount, 0);
  if (allFaceNormals.size() != size_t{frameCount} * faceCount) ComputeFaceNormals();
  if (lightNormalCount == 0 || allPositions.size() < size_t{frameCount} * vertexCount) return;
  for (uint32_t r = 0; r < frameCount; ++r) {
    const TVector* p = allPositions.data() + size_t{r} * vertexCount;
    for (uint32_t n = 0; n < lightNormalCount; ++n) {
      TVector sum;
      const LightNormalRecord& record = lightNormals[n];
      for (uint32_t i = record.first; i < record.end && i < cornerList.size(); ++i) {
        const uint32_t f = cornerList[i] / 4;
        const uint32_t c = cornerList[i] % 4;
        if (f >= faceCount || c > 2) continue;
        // Same angle weighting as for vertex normals, but only over the corners of this group, so
        // faces across a hard edge do not contribute.
        sum.Add(allFaceNormals[size_t{r} * faceCount + f] * CornerAngle(p, faces[f], c));
      }
      allLightNormalCodes[size_t{r} * lightNormalCount + n] = EncodeDirection(sum);
    }
  }
}

void MeshData::SetUniformNormal(float x, float y, float z) {
  const uint16_t code = EncodeDirection(TVector(x, y, z));
  // Grouping comes first because it sets lightNormalCount, which sizes the array below. The
  // negative angle groups by smoothing groups.
  GroupLightNormalCorners(-1.0f);
  allLightNormalCodes.assign(size_t{frameCount} * lightNormalCount, code);
  allVertexNormalCodes.assign(size_t{frameCount} * vertexCount, code);
  flags |= kMeshHasVertexNormals;
}

TVector MeshData::GetVertexNormal(uint32_t vertex) const {
  const uint16_t* codes = CurrentVertexNormalCodes();
  // Without codes, or for a vertex out of range, the result is a zero vector rather than a unit
  // one.
  return codes && vertex < vertexCount ? DecodeDirection(codes[vertex]) : TVector();
}

// Covers the positions of all frames, so the bounds hold for the whole animation and not just the
// current frame. An empty mesh gets a default box and zero radii.
void MeshData::ComputeBounds() {
  const size_t count = std::min(allPositions.size(), size_t{frameCount} * vertexCount);
  // Curved-surface control points bound the mesh as much as its vertices do.
  std::vector<TVector> points(allPositions.begin(), allPositions.begin() + static_cast<std::ptrdiff_t>(count));
  if (const PatchSet* patches = GetMeshPatchSet(*this)) {
    for (const PatchControlPoint& point : patches->controlPoints) points.push_back(point.position);
  }
  box = TBox();
  centre = TVector();
  radius = centreRadius = 0.0f;
  if (!points.empty()) {
    // Starts at a real point, so the origin is not drawn into the box.
    box = TBox(points[0], points[0]);
    double sum[3] = {0, 0, 0};
    for (const TVector& p : points) {
      box.AddPoint(p);
      sum[0] += p.x;
      sum[1] += p.y;
      sum[2] += p.z;
      // radius is measured from the origin, centreRadius below from the centre.
      radius = std::max(radius, p.Length());
    }
    const double n = static_cast<double>(points.size());
    // The centre is the average of the points, not the middle of the box: x values 0, 0 and 3 give
    // 1, where the box middle is 1.5. Summing in double limits the rounding over many points.
    centre = TVector(static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n));
    for (const TVector& p : points) centreRadius = std::max(centreRadius, (p - centre).Length());
  }
  float scale = 1.0f;
  // Only a single track with matrix keys enlarges centreRadius; the box, radius and inverseRadius
  // stay unscaled.
  if (keyTracks && keyTracks->Tracks().size() == 1 && !keyTracks->Tracks()[0].MatrixKeys().empty())
    scale = keyTracks->Tracks()[0].GetMaxMatrixElement();
  centreRadius *= scale;
  inverseRadius = radius != 0.0f ? 1.0f / radius : 0.0f;
}

TBox MeshData::GetTransformedBounds(const COrientation& frame, bool includeOrigin) const {
  const size_t count = std::min(allPositions.size(), size_t{frameCount} * vertexCount);
  if (vertexCount == 0 || count == 0) return TBox();
  // The box starts at the origin of the target space when that must be included, otherwise at the
  // first transformed point.
  const TVector first = includeOrigin ? TVector() : frame.InverseTransformPoint(allPositions[0]);
  TBox out(first, first);
  for (size_t i = 0; i < count; ++i) out.AddPoint(frame.InverseTransformPoint(allPositions[i]));
  return out;
}

void MeshData::CheckTextureCoverage() {
  // Coverage is kept per slot on the texture owner, so any other mesh passes the call on.
  // textureOwner must not be null here.
  if (textureOwner != this) return textureOwner->CheckTextureCoverage();
  coverage.assign(textureSlotCount, 0.0f);
  // An explicit stack replaces recursion over the linked meshes; all of them add to this mesh's
  // coverage array.
  std::vector<MeshData*> pending{this};
  while (!pending.empty()) {
    MeshData& mesh = *pending.back();
    pending.pop_back();
    for (const std::unique_ptr<MeshData>& linked : mesh.linkedMeshes) {
      if (linked) pending.push_back(linked.get());
    }
    mesh.flags |= kMeshHasCoverage;
    float scale = 1.0f;
    // Multiplies the scales up the chain of owners and stops at the first mesh without key tracks,
    // even if one further up has them.
    for (const MeshData* m = &mesh; m && m->HasKeyTracks(); m = m->owner) scale *= m->keyTracks->GetMaxScale();
    const size_t faceLimit = std::min<size_t>(mesh.faceCount, mesh.faceTextures.size());
    // Stops at the first frame the positions do not fully cover, so a short array is not read past
    // its end.
    for (uint32_t r = 0; faceLimit > 0 && r < mesh.frameCount && mesh.allPositions.size() >= size_t{r + 1} * mesh.vertexCount; ++r) {
      const TVector* p = mesh.allPositions.data() + size_t{r} * mesh.vertexCount;
      for (size_t f = 0; f < faceLimit; ++f) {
        const FaceTextureRecord& record = mesh.faceTextures[f];
        if (record.textureSlot >= coverage.size()) continue;
        for (uint32_t c = 0; c < 3; ++c) {
          const uint32_t a = record.corners[c].uvIndex;
          const uint32_t b = record.corners[(c + 1) % 3].uvIndex;
          if (a >= mesh.uvs.size() || b >= mesh.uvs.size()) continue;
          const float worldLength = (p[mesh.faces[f].v[(c + 1) % 3]] - p[mesh.faces[f].v[c]]).Length();
          const float du = mesh.uvs[b].u - mesh.uvs[a].u;
          const float dv = mesh.uvs[b].v - mesh.uvs[a].v;
          const float uvLength = std::sqrt(du * du + dv * dv);
          if (uvLength > 0.0f) coverage[record.textureSlot] = std::max(coverage[record.textureSlot], worldLength * scale / uvLength);
        }
      }
    }
    if (const PatchSet* patches = GetMeshPatchSet(mesh)) AddPatchCoverage(*patches, scale, coverage);
    mesh.SelectFrame(0);
  }
  for (size_t s = 0; s < coverage.size(); ++s) {
    // A slot that no face or patch uses stays at 0 and is reported too; the negated test also
    // catches NaN.
    if (!(coverage[s] > 0.0f) || coverage[s] > 1000.0f)
      DebugPrintf("Warning: Texture Coverage Suspicious Value (#%d = %f)\n", static_cast<int>(s), coverage[s]);
  }
}

void MeshData::UpdateTextureFlags() {
  bool translucent = false;
  bool oneKind = true;
  const MeshData& texOwner = *textureOwner;
  for (uint32_t f = 0; f < faceCount; ++f) {
    const uint32_t slot = f < faceTextures.size() ? faceTextures[f].textureSlot : kMeshNone;
    CTexture* texture = slot < texOwner.textureSlotCount && slot < texOwner.slotTextures.size() ? texOwner.slotTextures[slot] : nullptr;
    if (!texture) {
      // One face without a texture is enough to rule out kMeshAllBlendKind2, while a mesh with no
      // faces keeps it.
      oneKind = false;
      continue;
    }
    // Loading comes before the material bits are read below.
    Loaded(texture);
    if (texture->material & kMaterialBlendMode3) translucent = true;
    if (((texture->material & kMaterialBlendModeMask) >> 8) != 2) oneKind = false;
  }
  // All three flags are cleared first, so a mesh whose textures have changed does not keep an old
  // result.
  flags = (flags & ~(kMeshTranslucentFaces | kMeshAllBlendKind2 | kMeshTranslucent)) |
          (translucent ? kMeshTranslucentFaces : 0) | (oneKind ? kMeshAllBlendKind2 : 0);
  bool anyLinked = false;
  for (const std::unique_ptr<MeshData>& linked : linkedMeshes) {
    if (!linked) continue;
    // The child is updated first because its kMeshTranslucentFaces flag is read on the next line.
    // That flag speaks for the child's own faces, not for meshes linked below it.
    linked->UpdateTextureFlags();
    anyLinked = anyLinked || (linked->flags & kMeshTranslucentFaces);
  }
  if (translucent || anyLinked) flags |= kMeshTranslucent;
}

// Appends to out without clearing it: the variants from the first node that replaces this slot,
// then the slot's own texture. The last entry is therefore always the unswapped one, possibly
// null.
void MeshData::GetSwapTextures(uint32_t slot, std::vector<CTexture*>& out) {
  MeshData& texOwner = *textureOwner;
  for (const MeshNode& node : nodes) {
    if (node.type != kNodeTextureSwapSet) continue;
    ByteReader r(node.Data(), node.data.size());
    r.Skip(64);
    const uint32_t variants = r.U32();
    const uint32_t replaced = r.U32();
    // Read only to step over the word that sits before the texture indices.
    r.U32();
    if (!r.Ok() || replaced != slot) continue;
    for (uint32_t i = 0; i < variants; ++i) {
      const uint32_t index = r.U32();
      if (!r.Ok()) break;
      // A bad index adds null instead of being dropped, so the later variants keep their
      // positions.
      out.push_back(index < texOwner.textures.size() ? Loaded(texOwner.textures[index]) : nullptr);
    }
    break;
  }
  out.push_back(slot < texOwner.slotTextures.size() ? Loaded(texOwner.slotTextures[slot]) : nullptr);
}

// Lower classes sort first: no texture is 0 and plain opaque 1. With a low blendParam byte of 10,
// blend mode 2 gives 14; that byte reaches at most 255, so such classes end at 259, below the 1000
// of mode 3.
uint32_t MeshData::GetTextureSortClass(const CTexture* texture) {
  if (!texture) return 0;
  const uint32_t blend = (texture->material & kMaterialBlendModeMask) >> 8;
  const bool alpha = texture->material & kMaterialHasAlpha;
  const bool blendFunction = texture->flags & kTextureBlendFunctionMask;
  const uint32_t priority = texture->blendParam & 0xFF;
  // Tested before the switch, so modes 1, 3 and 4 reach their own classes only with alpha or a
  // blend function.
  if (!alpha && !blendFunction && blend != 2) return 1;
  switch (blend) {
    case 4: return 2;
    case 1: return 3;
    case 2: return priority + 4;
    default:
      if (blendFunction) return priority + 4;
      return blend == 3 ? 1000 : 6;
  }
}

// Negative when a sorts before b. The classes are small, so the subtraction cannot overflow, and
// an index outside the table counts as no texture.
int32_t MeshData::CompareTextureSort(const std::vector<CTexture*>& table, uint32_t a, uint32_t b) {
  auto classOf = [&](uint32_t index) {
    return static_cast<int32_t>(GetTextureSortClass(index < table.size() ? table[index] : nullptr));
  };
  return classOf(a) - classOf(b);
}

MeshUv MeshData::GetUvAt(uint32_t face, float t, float s) const {
  if (face >= faceTextures.size()) return MeshUv{0.0f, 0.0f};
  MeshUv p[3];
  for (uint32_t c = 0; c < 3; ++c) {
    const uint32_t index = faceTextures[face].corners[c].uvIndex;
    if (index >= uvs.size()) return MeshUv{0.0f, 0.0f};
    p[c] = uvs[index];
  }
  // t runs towards corner 1 and s from corner 0 towards corner 2. At t the span between those
  // sides has shrunk to 1 - t, so s is divided by it. With coordinates (0,0), (1,0), (0,1), t =
  // 0.5 and s = 0.25 give along = 0.5 and the result (0.5, 0.25). At t = 1 the span is a single
  // point and the division is skipped.
  const float along = t == 1.0f ? 0.0f : s / (1.0f - t);
  const MeshUv a{p[0].u + (p[1].u - p[0].u) * t, p[0].v + (p[1].v - p[0].v) * t};
  const MeshUv b{p[2].u + (p[1].u - p[2].u) * t, p[2].v + (p[1].v - p[2].v) * t};
  return MeshUv{a.u + (b.u - a.u) * along, a.v + (b.v - a.v) * along};
}

bool MeshData::BakeTransform(const COrientation& frame) {
  const TMatrix& rotation = frame.GetMatrix();
  const float determinant = rotation.Determinant();
  // Checked before anything is changed, so a refused transform leaves the mesh as it was.
  if (determinant == 0.0f || !std::isfinite(determinant)) {
    DebugPrintf("MeshData: cannot bake an orientation without an inverse into '%s'\n", name.c_str());
    return false;
  }
  TMatrix normal;
  // The adjugate divided by the determinant is the inverse, so baking takes points into the
  // frame's local space: the offset is subtracted first, then the inverse is applied.
  rotation.Adjugate(normal);
  normal.Scale(1.0f / determinant, normal);
  const TVector offset = frame.GetPosition();
  auto point = [&](const TVector& p) { return MultiplyRows(p - offset, normal); };
  for (TVector& p : allPositions) p = point(p);
  if (PatchSet* patches = GetMeshPatchSet(*this)) {
    for (PatchControlPoint& control : patches->controlPoints) control.position = point(control.position);
  }

  static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A pure translation leaves directions alone, and skipping them avoids a needless round trip
  // through the packed codes. The comparison is bitwise, so a -0.0 in the matrix counts as a
  // change.
  if (std::memcmp(rotation.m, kIdentity, sizeof kIdentity) != 0) {
    for (uint16_t& code : allLightNormalCodes) code = EncodeDirection(MultiplyRows(DecodeDirection(code), normal));
    for (uint16_t& code : allVertexNormalCodes) code = EncodeDirection(MultiplyRows(DecodeDirection(code), normal));
    for (TVector& n : allFaceNormals) n = MultiplyRows(n, normal);
  }
  auto bakeFrame = [&](float rows[9], TVector& position) {
    for (int row = 0; row < 3; ++row) {
      // The three rows are directions and take only the matrix; the position is a point and takes
      // the offset as well.
      const TVector axis = MultiplyRows(TVector(rows[3 * row], rows[3 * row + 1], rows[3 * row + 2]), normal);
      rows[3 * row] = axis.x;
      rows[3 * row + 1] = axis.y;
      rows[3 * row + 2] = axis.z;
    }
    position = point(position);
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    MeshNode& node = nodes[i];
    bakeFrame(node.rotation, node.position);
    if (i < nodeFrames.size()) {
      for (NodeFrame& f : nodeFrames[i]) bakeFrame(f.rotation, f.position);
    }
    if (node.type == kNodeBakeBox && node.data.size() >= 24) {
      float values[6];
      std::memcpy(values, node.data.data(), sizeof values);
      // The data is read as two xyz triples and k % 3 picks the axis: value 4 is the second y and
      // loses offset.y.
      for (int k = 0; k < 6; ++k) values[k] -= (k % 3 == 0 ? offset.x : k % 3 == 1 ? offset.y : offset.z);
      std::memcpy(node.data.data(), values, sizeof values);
    }
  }
  // The stored box, centre and radii still describe the old points until this runs.
  ComputeBounds();
  return true;
}

// Compares the face's bounding box in the node's space with the node's limits, using the current
// frame. A slanted face can thus count as inside although only its box reaches the volume.
bool MeshData::IsFaceInNodeBox(const MeshNode& node, uint32_t face) const {
  const TVector* p = CurrentPositions();
  if (node.type != kNodeBoxVolume || node.data.size() < 24 || !p || face >= faceCount) return false;
  float limits[6];
  std::memcpy(limits, node.data.data(), sizeof limits);
  const COrientation frame = NodeFrameOf(node.rotation, node.position);
  const TVector a = frame.InverseTransformPoint(p[faces[face].v[0]]);
  TBox local(a, a);
  for (int c = 1; c < 3; ++c) local.AddPoint(frame.InverseTransformPoint(p[faces[face].v[c]]));
  // Limits 0 to 2 are the lower bounds and 3 to 5 the upper. Touching counts: with x limits -1 to
  // 1, a face spanning x 1 to 3 passes on that axis.
  return local.min.x <= limits[3] && local.max.x >= limits[0] && local.min.y <= limits[4] && local.max.y >= limits[1] &&
         local.min.z <= limits[5] && local.max.z >= limits[2];
}

bool MeshData::NeedsSplit(int32_t faceTotal, int32_t maxFaces, const TBox& bounds, float xLimit, float yLimit,
                          float zLimit) {
  if (faceTotal > maxFaces) return true;
  // Up to four faces are never split for size alone, however large their bounds; only the face
  // limit above can split them.
  if (faceTotal < 5) return false;
  const TVector size = bounds.GetSize();
  return size.x > xLimit || size.y > yLimit || size.z > zLimit;
}

// Assigns each hook outright, so calling it again is harmless but replaces whatever these five
// held before.
void InstallMeshDataOpsHooks() {
  MeshLoadHooks& hooks = GetMeshLoadHooks();
  hooks.checkTextureCoverage = [](MeshData& mesh) { mesh.CheckTextureCoverage(); };
  hooks.computeVertexNormals = [](MeshData& mesh) { mesh.ComputeVertexNormals(); };
  hooks.buildLightNormals = [](MeshData& mesh, float smoothingAngle) { mesh.BuildLightNormals(smoothingAngle); };
  hooks.updateTextureFlags = [](MeshData& mesh) { mesh.UpdateTextureFlags(); };
  hooks.readProperties = [](MeshData& mesh) { mesh.ReadProperties(); };
}
