/*
 * Splits a mesh's faces into sections by texture slot, cluster and bone set, and renumbers slots
 * and faces so that each section becomes a consecutive run. BuildSections forms the groups and
 * feeds each section's faces to a SectionBuilder; only if Finish accepts the result does it
 * install the table and reorder the mesh. The table is written in the new face numbers, so table
 * and face order have to change together. A stored table takes another path: Read accepts it only
 * if it fits the faces as they already stand.
 */
#include "mesh/MeshSectionTable.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

#include "framework/FileUtils.h"
#include "framework/KeyValueReader.h"
#include "mesh/MeshRenderData.h"
#include "mesh/MeshData.h"
#include "mesh/SectionCluster.h"

namespace {

constexpr uint32_t kVertexCacheSize = 16;
constexpr size_t kMaxRenderVertices = 65536;
constexpr float kQuantiseStep = 0.0038910506f;  // 1 / 257

template <typename T>
bool ReadArray(ByteReader& r, uint32_t count, std::vector<T>& out) {
  // The remaining bytes are divided rather than the count multiplied, so nothing can overflow, and
  // the test precedes resize so that a corrupt count cannot cause a huge allocation. With 10 bytes
  // left, three u32 values are refused because 10 / 4 is 2.
  if (count > r.Remaining() / sizeof(T)) {
    r.Fail();
    return false;
  }
  out.resize(count);
  for (T& value : out) r.ReadPod(value);
  return r.Ok();
}

// Equal neighbours pass, so a section may be empty: {0, 4, 4, 9} rises to 9. An empty list fails
// even for a last value of 0, where {0} passes.
bool RisesFromZeroTo(const std::vector<uint32_t>& values, uint64_t last) {
  if (values.empty() || values.front() != 0 || values.back() != last) return false;
  return std::is_sorted(values.begin(), values.end());
}

// With equal sizes, no value out of range and none repeated, every index must occur exactly once.
bool IsPermutation(const std::vector<uint32_t>& order, size_t size) {
  if (order.size() != size) return false;
  std::vector<bool> seen(size, false);
  for (uint32_t value : order) {
    if (value >= size || seen[value]) return false;
    seen[value] = true;
  }
  return true;
}

template <typename T>
void Permute(std::vector<T>& values, const std::vector<uint32_t>& order, size_t first = 0) {
  // Entry i receives old entry order[i]: {a, b, c} with order {2, 0, 1} becomes {c, a, b}. The
  // copy is needed because the writes would overwrite entries still to be read. Only order.size()
  // entries from first onwards move, and the caller must make sure that they exist.
  std::vector<T> old(values.begin() + static_cast<std::ptrdiff_t>(first),
                     values.begin() + static_cast<std::ptrdiff_t>(first + order.size()));
  for (size_t i = 0; i < order.size(); ++i) values[first + i] = old[order[i]];
}

// What makes two corners one render vertex: the vertex and the three words of
// the corner's texture entry.
using CornerKey = std::tuple<uint16_t, uint32_t, uint32_t, uint32_t>;

CornerKey KeyOfCorner(const MeshData& mesh, uint32_t face, uint32_t corner) {
  const uint16_t vertex = mesh.faces[face].v[corner];
  // Without a texture entry the last three words are constants, so such corners merge by vertex
  // alone.
  if (face >= mesh.faceTextures.size()) return {vertex, kMeshNone, kMeshNone, 0};
  const CornerTexture& t = mesh.faceTextures[face].corners[corner];
  uint32_t colour = 0;
  std::memcpy(&colour, t.colour, 4);
  return {vertex, t.uvIndex, t.lightNormalIndex, colour};
}

uint32_t SlotOfFace(const MeshData& mesh, uint32_t face) {
  return face < mesh.faceTextures.size() ? mesh.faceTextures[face].textureSlot : kMeshNone;
}

// A triangle named by its smallest index first, so that rotations agree.
std::array<uint32_t, 3> Rotated(uint32_t a, uint32_t b, uint32_t c) {
  // (7, 3, 5) becomes (3, 5, 7) but its mirror image (7, 5, 3) becomes (3, 7, 5), so triangles of
  // opposite turning order stay distinct.
  if (a <= b && a <= c) return {a, b, c};
  if (b <= a && b <= c) return {b, c, a};
  return {c, a, b};
}

// The working state of one BuildSections run.
class SectionBuilder {
 public:
  explicit SectionBuilder(MeshData& mesh) : mesh_(mesh), newIndexOf_(mesh.faceCount, kMeshNone) {}

  void AddSection(const std::vector<uint32_t>& faces);
  // False when the render vertices outgrow the 16-bit indices.
  bool Finish();
  // Leaves the builder without a table, so neither AddSection nor Finish may follow.
  std::unique_ptr<MeshSectionTable> TakeTable() { return std::move(table_); }
  const std::vector<uint32_t>& NewOrder() const { return newOrder_; }

 private:
  // Only read here: the mesh keeps its old face order until the caller applies NewOrder.
  MeshData& mesh_;
  // Old face numbers in the order placed, across all sections so far; its size is the next new
  // face number.
  std::vector<uint32_t> newOrder_;
  // The inverse of newOrder_: the new number of an old face, or kMeshNone until it is placed.
  std::vector<uint32_t> newIndexOf_;
  std::unique_ptr<MeshSectionTable> table_ = std::make_unique<MeshSectionTable>();
};

// Merges equal corners, lets the optimiser order the triangles, numbers the faces in that order
// and then writes the render vertices by first use. Each face has to arrive in exactly one
// section, since Finish compares the number placed with the face count.
void SectionBuilder::AddSection(const std::vector<uint32_t>& faces) {
  // Unique corners, in order of first use; a map keeps the first match of a
  // linear search without its cost.
  std::vector<uint32_t> corners;
  std::vector<uint32_t> local;
  std::map<CornerKey, uint32_t> cornerAt;
  for (uint32_t f : faces) {
    for (uint32_t k = 0; k < 3; ++k) {
      const auto [it, added] = cornerAt.emplace(KeyOfCorner(mesh_, f, k), static_cast<uint32_t>(corners.size()));
      // Packed with the old face number: face 7, corner 2 gives 23, taken apart again below by 23
      // / 3 and 23 % 3.
      if (added) corners.push_back(f * 3 + k);
      local.push_back(it->second);
    }
  }
  std::vector<uint32_t> ordered(local.size());
  // Only an index list comes back, with nothing to say which face each triangle was, so the faces
  // have to be matched up again below.
  meshopt_optimizeVertexCacheFifo(ordered.data(), local.data(), local.size(), corners.size(), kVertexCacheSize);

  MeshSectionTable& t = *table_;
  t.firstFace.push_back(static_cast<uint32_t>(newOrder_.size()));
  t.firstVertex.push_back(static_cast<uint32_t>(t.vertexCorners.size()));

  // Every returned triangle takes the first face of the section with the same
  // corners in the same turning order that has not been placed yet, so a
  // duplicated triangle still places each of its faces once.
  std::map<std::array<uint32_t, 3>, std::vector<uint32_t>> facesOf;
  // Walking backwards puts the earliest face at the back of each list, where back and pop_back
  // take it first.
  for (size_t j = faces.size(); j-- > 0;) {
    facesOf[Rotated(local[3 * j], local[3 * j + 1], local[3 * j + 2])].push_back(faces[j]);
  }
  for (size_t i = 0; i + 2 < ordered.size(); i += 3) {
    std::vector<uint32_t>& candidates = facesOf[Rotated(ordered[i], ordered[i + 1], ordered[i + 2])];
    if (candidates.empty()) continue;  // Finish then refuses the incomplete order
    newIndexOf_[candidates.back()] = static_cast<uint32_t>(newOrder_.size());
    newOrder_.push_back(candidates.back());
    candidates.pop_back();
  }

  // A fresh map per section keeps render vertices from being shared between sections, which
  // Matches would reject.
  std::unordered_map<uint32_t, uint32_t> vertexAt;
  for (uint32_t l : ordered) {
    // Needs the new face numbers, so this loop must follow the one that assigns them. If old face
    // 7 became face 2, corner 23 turns into 2 * 3 + 2 = 8.
    const uint32_t corner = newIndexOf_[corners[l] / 3] * 3 + corners[l] % 3;
    const auto [it, added] = vertexAt.emplace(corner, static_cast<uint32_t>(t.vertexCorners.size()));
    if (added) t.vertexCorners.push_back(corner);
    // Positions count over the whole mesh. One above 65535 would wrap here, and Finish refuses the
    // table in that case.
    t.indices.push_back(static_cast<uint16_t>(it->second));
  }
}

// Adds the closing entry to both start lists, so it must run once, after the last AddSection. It
// also returns false when a face was left unplaced.
bool SectionBuilder::Finish() {
  table_->firstFace.push_back(static_cast<uint32_t>(newOrder_.size()));
  table_->firstVertex.push_back(static_cast<uint32_t>(table_->vertexCorners.size()));
  return newOrder_.size() == mesh_.faceCount && table_->vertexCorners.size() <= kMaxRenderVertices;
}

void RemapSwapSetSlots(MeshNode& node, const std::vector<uint32_t>& remap) {
  if (node.type != kNodeTextureSwapSet || node.data.size() < kTextureSwapSetHeadSize) return;
  auto remapAt = [&](size_t offset) {
    uint32_t slot = 0;
    std::memcpy(&slot, node.data.data() + offset, 4);
    // Numbers beyond the remap are written back unchanged.
    if (slot < remap.size()) slot = remap[slot];
    std::memcpy(node.data.data() + offset, &slot, 4);
  };
  uint32_t variants = 0;
  std::memcpy(&variants, node.data.data() + 64, 4);
  // Caps the stored count at the whole words that follow the head: 10 bytes there allow at most 2
  // entries, whatever the count says.
  variants = std::min<uint64_t>(variants, (node.data.size() - kTextureSwapSetHeadSize) / 4);
  remapAt(68);
  for (uint32_t i = 0; i < variants; ++i) remapAt(kTextureSwapSetHeadSize + 4 * i);
}

}  // namespace

bool MeshSectionTable::Read(ByteReader& r, const MeshData& mesh) {
  const uint32_t a = r.U32();
  const uint32_t b = r.U32();
  const uint32_t c = r.U32();
  const uint32_t d = r.U32();
  // Matches runs last because it needs all four arrays. After a failure at any step the partly
  // filled arrays are dropped.
  if (ReadArray(r, a, firstFace) && ReadArray(r, b, firstVertex) && ReadArray(r, c, vertexCorners) &&
      ReadArray(r, d, indices) && Matches(mesh))
    return true;
  *this = MeshSectionTable();
  return false;
}

bool MeshSectionTable::Matches(const MeshData& mesh) const {
  const uint32_t sections = SectionCount();
  // These checks come first because the loops below index without testing: they ensure that each
  // start has a successor and that the ranges stay inside vertexCorners and indices. The 64-bit
  // product keeps three times the face count from wrapping.
  if (firstVertex.size() != firstFace.size() || indices.size() != uint64_t{mesh.faceCount} * 3 ||
      !RisesFromZeroTo(firstFace, mesh.faceCount) || !RisesFromZeroTo(firstVertex, vertexCorners.size()))
    return false;
  for (uint32_t s = 0; s < sections; ++s) {
    for (uint32_t v = firstVertex[s]; v < firstVertex[s + 1]; ++v) {
      const uint32_t face = vertexCorners[v] / 3;
      if (face < firstFace[s] || face >= firstFace[s + 1]) return false;
    }
    for (uint64_t i = uint64_t{firstFace[s]} * 3; i < uint64_t{firstFace[s + 1]} * 3; ++i) {
      if (indices[i] < firstVertex[s] || indices[i] >= firstVertex[s + 1]) return false;
    }
  }
  return true;
}

// Binary search over the rising starts. With {0, 4, 4, 9} and face 4, probe 1 is empty and moves
// low to 2, then probe 2 matches, so empty sections are never returned. When low meets high the
// probe equals high and the loop ends, which also covers an empty table.
int32_t MeshSectionTable::FindSectionByFace(uint32_t face) const {
  uint32_t low = 0;
  uint32_t high = SectionCount();
  uint32_t probe = high / 2;
  while (probe >= low && probe < high) {
    if (face < firstFace[probe]) {
      high = probe;
    } else if (face >= firstFace[probe + 1]) {
      low = probe + 1;
    } else {
      return static_cast<int32_t>(probe);
    }
    probe = (low + high) / 2;
  }
  return -1;
}

void InstallMeshSectionHooks() {
  MeshLoadHooks& hooks = GetMeshLoadHooks();
  hooks.buildSections = [](MeshData& mesh, uint32_t faceLimit, bool includeLinked, bool sortSlots,
                           const TVector& maxExtent, uint32_t maxBones) {
    mesh.BuildSections(faceLimit, includeLinked, sortSlots, maxExtent, maxBones);
  };
  hooks.readSectionTable = [](MeshData& mesh) {
    auto table = std::make_unique<MeshSectionTable>();
    ByteReader reader(mesh.sectionBlock.data(), mesh.sectionBlock.size());
    // On failure the mesh keeps its stored block and whatever table it had.
    if (!table->Read(reader, mesh)) return false;
    mesh.SetSectionTable(std::move(table));
    mesh.sectionBlock.clear();  // the table is the one form kept from here on
    return true;
  };
  hooks.computeUvRange = [](MeshData& mesh) { mesh.ComputeUvRange(); };
}

// ---------------------------------------------------------------- MeshData

const char* MeshData::GetNodeText(uint32_t node) const {
  if (node >= nodes.size()) return nullptr;
  const MeshNode& n = nodes[node];
  // The text follows a head whose length depends on the node type.
  size_t offset = 0;
  switch (n.type) {
    case kNodeProperties: offset = 0; break;
    case kNodeBoxVolume: offset = 24; break;
    case kNodeSphereVolume: offset = 4; break;
    case kNodeCylinderVolume:
    case kNodeValues8: offset = 8; break;
    case kNodeValues12: offset = 12; break;
    default: return nullptr;
  }
  // Nodes added in memory are not checked like those read from a file.
  if (n.data.size() <= offset || !std::memchr(n.data.data() + offset, 0, n.data.size() - offset)) return nullptr;
  // Points into the node's own data, so it is valid only until that data changes.
  return reinterpret_cast<const char*>(n.data.data() + offset);
}

// Appends matches in rising node order and does not clear what out already holds.
void MeshData::FindNodesByText(const char* keyword, std::vector<uint32_t>& out) const {
  for (uint32_t i = 0; i < NodeCount(); ++i) {
    const char* text = GetNodeText(i);
    if (text && HasKey(text, keyword)) out.push_back(i);
  }
}

void MeshData::ComputeUvRange() {
  // Starting at 1 keeps the divisor below from being zero and leaves coordinates within -1 to 1 at
  // a scale of 1.
  uvMax = 1.0f;
  for (const MeshUv& uv : uvs) {
    if (std::fabs(uv.u) > uvMax) uvMax = std::fabs(uv.u);
    if (std::fabs(uv.v) > uvMax) uvMax = std::fabs(uv.v);
  }
  uvScale = 1.0f / uvMax;
  // Splits the span from -radius to radius into 257 steps: a radius of 128.5 gives a step of about
  // 1. The radius must therefore be set beforehand.
  positionStep = radius * 2.0f * kQuantiseStep;
  positionRange = radius;
  uvStep = uvMax * 2.0f * kQuantiseStep;
  uvRange = uvMax;
}

// Passing null removes the table and clears the flag. Render data is dropped either way, so none
// outlives the table it was used with.
void MeshData::SetSectionTable(std::unique_ptr<MeshSectionTable> table) {
  renderData.reset();
  sectionTable = std::move(table);
  flags = sectionTable ? flags | kMeshHasSections : flags & ~kMeshHasSections;
}

int32_t MeshData::FindSectionByFace(uint32_t face) const {
  return sectionTable ? sectionTable->FindSectionByFace(face) : -1;
}

void MeshData::SortSlotsBySortClass(const std::vector<CTexture*>& table, uint32_t count, std::vector<uint32_t>& out) {
  // Only the entries added here are sorted; earlier ones keep their place. The stable sort leaves
  // slots that compare equal in rising order.
  const size_t first = out.size();
  for (uint32_t i = 0; i < count; ++i) out.push_back(i);
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [&](uint32_t a, uint32_t b) { return CompareTextureSort(table, a, b) < 0; });
}

void MeshData::BuildSections(uint32_t faceLimit, bool includeLinked, bool sortSlots, const TVector& maxExtent,
                             uint32_t maxBones) {
  const uint32_t n = textureSlotCount;
  std::vector<uint32_t> slotOrder;
  // Sorting goes through textureOwner, which must be set in that case.
  if (sortSlots) {
    // Slots beyond the owner's texture table sort as untextured.
    SortSlotsBySortClass(textureOwner->textures, n, slotOrder);
  } else {
    slotOrder.resize(n);
    std::iota(slotOrder.begin(), slotOrder.end(), 0u);
  }

  // Group 0 holds the faces without texture; group 1 + i the faces of slotOrder[i].
  std::vector<uint32_t> groupOfSlot(n);
  // Inverts slotOrder: {2, 0, 1} gives groupOfSlot {2, 3, 1}.
  for (uint32_t i = 0; i < n; ++i) groupOfSlot[slotOrder[i]] = i + 1;
  std::vector<std::vector<uint32_t>> groups(n + 1);
  for (uint32_t f = 0; f < faceCount; ++f) {
    const uint32_t slot = SlotOfFace(*this, f);
    groups[slot < n ? groupOfSlot[slot] : 0].push_back(f);
  }

  std::vector<uint32_t> splitNodes;
  FindNodesByText("sectionSplit", splitNodes);
  // Doubled in 64 bits and then capped: a limit of 0x80000000 gives 0x7FFFFFFF, where 32 bits
  // would wrap to 0.
  const uint32_t splitAbove = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{faceLimit} * 2, 0x7FFFFFFF));

  SectionBuilder builder(*this);
  uint32_t sectionCount = 0;
  for (const std::vector<uint32_t>& group : groups) {
    std::vector<SectionCluster> clusters;
    ClusterFaces(group, clusters, faceLimit, splitAbove, maxExtent, splitNodes);
    std::vector<std::vector<uint32_t>> sections;
    // The bone limit is applied within each cluster, so one cluster may yield several sections but
    // no section spans two clusters.
    for (SectionCluster& cluster : clusters) SplitClusterByBones(std::move(cluster.faces), maxBones, sections);
    sectionCount += static_cast<uint32_t>(sections.size());
    for (const std::vector<uint32_t>& section : sections) builder.AddSection(section);
  }

  // On failure this mesh keeps its face order, slots and former table; linked meshes are still
  // handled below.
  if (!builder.Finish()) {
    DebugPrintf("MeshData: '%s' needs more than 65536 render vertices and is not sectioned\n", name.c_str());
  } else {
    SetSectionTable(builder.TakeTable());
    // A mesh with an owner leaves the slot numbers alone. A renumbering reaches linked meshes
    // through ReorderTextureSlots, before they are sectioned below.
    if (!owner) ReorderTextureSlots(slotOrder);
    ReorderFaces(builder.NewOrder());
    DebugPrintf("%i Mesh Sections.\n", static_cast<int>(sectionCount));
  }
  if (!includeLinked) return;
  for (const std::unique_ptr<MeshData>& linked : linkedMeshes) {
    // Linked meshes are built with slot sorting on and a limit of 12 bones, whatever this call was
    // given.
    if (linked) linked->BuildSections(faceLimit, includeLinked, true, maxExtent, 12);
  }
}

void MeshData::ReorderTextureSlots(const std::vector<uint32_t>& order) {
  if (!IsPermutation(order, order.size())) return;
  std::vector<uint32_t> remap(order.size());
  // order names the old slot that moves to place i, remap the new place of an old slot: order {2,
  // 0, 1} gives remap {1, 2, 0}.
  for (uint32_t i = 0; i < order.size(); ++i) remap[order[i]] = i;

  // Only a mesh without an owner moves its slot tables; with an owner, just the face records and
  // swap-set nodes are renumbered.
  if (!owner && order.size() == textureSlotCount) {
    if (slotTextures.size() == order.size()) Permute(slotTextures, order);
    // Texture i serves slot i, so the table (and the names it loads from)
    // follows when it covers every slot.
    if (textures.size() >= order.size()) Permute(textures, order);
    if (textureNames.size() >= order.size()) Permute(textureNames, order);
    if (coverage.size() == order.size()) Permute(coverage, order);
  }
  for (FaceTextureRecord& record : faceTextures) {
    if (record.textureSlot < remap.size()) record.textureSlot = remap[record.textureSlot];
  }
  for (MeshNode& node : nodes) RemapSwapSetSlots(node, remap);
  for (const std::unique_ptr<MeshData>& linked : linkedMeshes) {
    if (linked) linked->ReorderTextureSlots(order);
  }
}

void MeshData::ReorderFaces(const std::vector<uint32_t>& order) {
  // Dropped even when the order is then refused.
  renderData.reset();
  if (!IsPermutation(order, faceCount)) return;
  std::vector<uint32_t> inverse(faceCount);
  for (uint32_t i = 0; i < faceCount; ++i) inverse[order[i]] = i;

  FreeHalfEdges();
  // Every frame's face normals follow, not only the current frame's.
  for (size_t frame = 0; (frame + 1) * faceCount <= allFaceNormals.size() && faceCount > 0; ++frame)
    Permute(allFaceNormals, order, frame * faceCount);
  Permute(faces, order);
  // Optional per-face arrays move only when they hold exactly one entry per face.
  if (faceTextures.size() == faceCount) Permute(faceTextures, order);
  if (smoothingGroups.size() == faceCount) Permute(smoothingGroups, order);
  for (uint32_t& entry : cornerList) {
    // An entry packs face * 4 + corner: if old face 5 becomes face 2, entry 21 turns into 2 * 4 +
    // 1 = 9.
    if (entry / 4 < faceCount) entry = inverse[entry / 4] * 4 + entry % 4;
  }
  // Rebuilt last, since the groups are looked up by face number and must see the new order.
  if (vertexGroups) BuildVertexGroups();
}
