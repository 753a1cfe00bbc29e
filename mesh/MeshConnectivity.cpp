// Half-edge connectivity of a mesh and the vertex-group entry points.
#include <cstring>
#include <unordered_map>

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "mesh/VertexGroupTable.h"

namespace {

// Face indices are 16-bit, so repairs never grow a mesh past this.
constexpr uint64_t kMaxVertices = 65536;

// Both directions of an edge get the same key: with 10 vertices, 3 to 7 and 7 to 3 both give 37.
// Keys stay unique as long as the indices are below the vertex count.
uint64_t EdgeKey(uint64_t vertices, uint32_t a, uint32_t b) {
  return a < b ? vertices * a + b : vertices * b + a;
}

TVector FaceNormalOf(const TVector* positions, const MeshFace& face) {
  const TVector a = positions[face.v[0]];
  TVector normal;
  (positions[face.v[1]] - a).Cross(positions[face.v[2]] - a, normal);
  normal.Normalize();
  return normal;
}

// Appends copies of the listed vertices to every frame of a per-vertex array.
template <typename T>
void AppendVertexCopies(std::vector<T>& all, uint32_t oldCount, uint32_t frames, const std::vector<uint32_t>& copies) {
  // An array that does not hold exactly one entry per vertex and frame, such as an absent one, is
  // left alone.
  if (all.size() != size_t{oldCount} * frames) return;
  const uint32_t newCount = oldCount + static_cast<uint32_t>(copies.size());
  // Frames lie back to back, so growing shifts all but the first: with 4 vertices and 2 copies,
  // frame 1 moves from index 4 to 6. That is why a new array is filled instead of appending.
  std::vector<T> grown(size_t{newCount} * frames);
  for (uint32_t r = 0; r < frames; ++r) {
    const T* source = all.data() + size_t{r} * oldCount;
    T* target = grown.data() + size_t{r} * newCount;
    std::copy(source, source + oldCount, target);
    for (size_t i = 0; i < copies.size(); ++i) target[oldCount + i] = source[copies[i]];
  }
  all.swap(grown);
}

}  // namespace

// Gives a face its own copies of two vertices when one of its edges cannot pair with the faces
// seen so far. Two faces pair only when they run along the edge in opposite directions. The count
// v stays fixed during the scan, so keys and copy indices remain comparable. Pointers into the
// positions may be stale afterwards.
void MeshData::RepairEdges() {
  const uint64_t v = vertexCount;
  std::unordered_map<uint64_t, uint64_t> seen(100);
  std::vector<uint32_t> copies;
  const TVector* positions = CurrentPositions();
  for (uint32_t f = 0; f < faceCount; ++f) {
    MeshFace& face = faces[f];
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t from = face.v[c];
      const uint32_t to = face.v[(c + 1) % 3];
      // The stored value encodes the direction in which the edge was first used, v * from + to,
      // and the reverse use is recognised by comparing with v * to + from.
      auto [entry, inserted] = seen.try_emplace(EdgeKey(v, from, to), v * from + to);
      if (inserted) continue;
      if (entry->second == v * to + from) {
        entry->second = ~uint64_t{0};  // a third face on this edge is inconsistent
        continue;
      }
      if (positions) {
        DebugPrintf("Connectivity Warning on Edge! (%f,%f,%f) (%f,%f,%f)\n", positions[from].x, positions[from].y,
                    positions[from].z, positions[to].x, positions[to].y, positions[to].z);
      }
      // Splitting past the 16-bit index range would wrap the face indices.
      if (v + copies.size() + 2 > kMaxVertices) break;
      // Copies are numbered from the old vertex count: with 8 vertices the first split uses 8 and
      // 9, the next 10 and 11. The break below limits a face to one split.
      face.v[c] = static_cast<uint16_t>(v + copies.size());
      face.v[(c + 1) % 3] = static_cast<uint16_t>(v + copies.size() + 1);
      copies.push_back(from);
      copies.push_back(to);
      break;
    }
  }
  if (copies.empty()) return;
  AppendVertexCopies(allPositions, vertexCount, frameCount, copies);
  AppendVertexCopies(allVertexNormalCodes, vertexCount, frameCount, copies);
  // The count may change only after both arrays have grown, because they are matched against the
  // old one.
  vertexCount += static_cast<uint32_t>(copies.size());
}

// Half-edge h belongs to face h / 3 and corner h % 3. Existing connectivity is kept, so call
// FreeHalfEdges first after changing faces. The repair may alter faces, vertexCount and the
// per-vertex arrays, and must come before anything here is sized.
void MeshData::BuildHalfEdges() {
  if (!halfEdges.empty() || faceCount == 0) return;
  RepairEdges();
  const uint64_t v = vertexCount;
  halfEdges.assign(size_t{faceCount} * 3, HalfEdge{kMeshNone, kMeshNone, kMeshNone, kMeshNone, kMeshNone, kMeshNone, 0});
  vertexHalfEdges.assign(vertexCount, kMeshNone);
  std::unordered_map<uint64_t, uint32_t> open(100);
  for (uint32_t h = 0; h < faceCount * 3; ++h) {
    const uint32_t f = h / 3;
    const uint32_t c = h % 3;
    HalfEdge& edge = halfEdges[h];
    edge.from = faces[f].v[c];
    edge.to = faces[f].v[(c + 1) % 3];
    edge.face = f;
    edge.next = 3 * f + (c + 1) % 3;
    edge.prev = 3 * f + (c + 2) % 3;
    edge.representative = 1;
    // The last half-edge leaving a vertex wins; a vertex no face uses keeps kMeshNone.
    if (edge.from < vertexCount) vertexHalfEdges[edge.from] = h;
    auto [entry, inserted] = open.try_emplace(EdgeKey(v, edge.from, edge.to), h);
    if (inserted) continue;
    const uint32_t g = entry->second;
    HalfEdge& other = halfEdges[g];
    if (edge.twin != kMeshNone || other.twin != kMeshNone) {
      DebugPrintf("Malformed Mesh around face number %d!\n", static_cast<int>(f));
      // The later pair wins; the partner it replaces becomes a boundary so
      // that no twin link points one way only.
      if (other.twin != kMeshNone) {
        halfEdges[other.twin].twin = kMeshNone;
        halfEdges[other.twin].representative = 1;
      }
    }
    edge.twin = g;
    other.twin = h;
    other.representative = 0;
    // A further face on the same edge is matched with the newest half-edge, not with the first.
    entry->second = h;
  }
}

void MeshData::FreeHalfEdges() {
  halfEdges.clear();
  halfEdges.shrink_to_fit();
  vertexHalfEdges.clear();
  vertexHalfEdges.shrink_to_fit();
}

const HalfEdge* MeshData::GetHalfEdge(uint32_t index) const {
  return index < halfEdges.size() ? &halfEdges[index] : nullptr;
}

const HalfEdge* MeshData::GetCornerHalfEdge(uint32_t face, uint32_t corner) const {
  return corner < 3 && face < faceCount ? GetHalfEdge(3 * face + corner) : nullptr;
}

uint32_t MeshData::GetNeighbourFace(uint32_t face, uint32_t corner) const {
  const HalfEdge* edge = GetCornerHalfEdge(face, corner);
  // kMeshNone covers a bad face or corner, connectivity not yet built and a boundary edge alike.
  return edge && edge->twin != kMeshNone ? halfEdges[edge->twin].face : kMeshNone;
}

uint32_t MeshData::GetVertexHalfEdge(uint32_t vertex) const {
  return vertex < vertexHalfEdges.size() ? vertexHalfEdges[vertex] : kMeshNone;
}

uint32_t MeshData::NextAroundVertex(uint32_t halfEdge) const {
  const HalfEdge* edge = GetHalfEdge(halfEdge);
  // The previous half-edge of the face ends at this vertex, so its twin starts there, in the
  // neighbouring face.
  return edge ? halfEdges[edge->prev].twin : kMeshNone;
}

uint32_t MeshData::PrevAroundVertex(uint32_t halfEdge) const {
  const HalfEdge* edge = GetHalfEdge(halfEdge);
  // The twin ends at this vertex, so the half-edge after it starts there; this undoes
  // NextAroundVertex.
  return edge && edge->twin != kMeshNone ? halfEdges[edge->twin].next : kMeshNone;
}

void MeshData::CollectAroundVertex(std::vector<uint32_t>& out, uint32_t start) const {
  if (!GetHalfEdge(start)) return;
  out.push_back(start);
  // Every corner is visited at most once per direction on a sound mesh; the
  // bound keeps a damaged one from walking in circles that miss the start.
  const size_t limit = halfEdges.size();
  size_t steps = 0;
  uint32_t h = NextAroundVertex(start);
  while (h != kMeshNone && h != start && ++steps <= limit) {
    out.push_back(h);
    h = NextAroundVertex(h);
  }
  // Back at the start means a closed ring, already complete. Otherwise a boundary stopped the walk
  // and the faces on the other side are gathered backwards, so the output is not in one continuous
  // turning order.
  if (h == start) return;
  steps = 0;
  h = PrevAroundVertex(start);
  while (h != kMeshNone && h != start && ++steps <= limit) {
    out.push_back(h);
    h = PrevAroundVertex(h);
  }
}

void MeshData::ComputeCurrentFaceNormals(TVector* destination) {
  const TVector* positions = CurrentPositions();
  if (!positions) return;
  if (!destination) {
    // Room is made for all frames at once, but only the slice of the current frame is filled
    // below. A caller's destination needs faceCount entries.
    if (allFaceNormals.size() != size_t{frameCount} * faceCount) allFaceNormals.assign(size_t{frameCount} * faceCount, TVector());
    destination = allFaceNormals.data() + size_t{currentFrame} * faceCount;
  }
  for (uint32_t f = 0; f < faceCount; ++f) destination[f] = FaceNormalOf(positions, faces[f]);
}

// True when both faces use the same texture slot and agree on UV, light normal and colour at both
// ends of the edge. Boundary edges and meshes without face textures answer false.
bool MeshData::IsSeamlessEdge(uint32_t halfEdge) const {
  const HalfEdge* edge = GetHalfEdge(halfEdge);
  if (!edge || edge->twin == kMeshNone || faceTextures.size() < faceCount) return false;
  const HalfEdge& twin = halfEdges[edge->twin];
  const FaceTextureRecord& a = faceTextures[edge->face];
  const FaceTextureRecord& b = faceTextures[twin.face];
  if (a.textureSlot != b.textureSlot) return false;
  auto same = [](const CornerTexture& x, const CornerTexture& y) {
    return x.uvIndex == y.uvIndex && x.lightNormalIndex == y.lightNormalIndex &&
           std::memcmp(x.colour, y.colour, sizeof x.colour) == 0;
  };
  // The twin runs the other way: its start is this edge's end and vice versa.
  return same(a.corners[halfEdge % 3], b.corners[twin.next % 3]) &&
         same(a.corners[edge->next % 3], b.corners[edge->twin % 3]);
}

void MeshData::BuildVertexGroups() {
  vertexGroups = std::make_unique<VertexGroupTable>();
  vertexGroups->Build(*this);
}

void MeshData::CollectGroupFacesByTexture(uint32_t slot, std::vector<uint32_t>& out) const {
  if (!vertexGroups || faceTextures.size() < faceCount) return;
  for (const std::vector<uint32_t>& group : vertexGroups->members) {
    // A group is judged by its first face alone, and all its members follow.
    if (group.empty() || group.front() >= faceCount || faceTextures[group.front()].textureSlot != slot) continue;
    out.insert(out.end(), group.begin(), group.end());
  }
}
