/*
 * Partitions a mesh's faces into groups, either read from a stored block or built by flooding
 * across seamless edges. Build visits the faces, lets ChooseGroup find a group whose corners agree
 * or opens a new one, then renumbers the groups by texture slot. groupOfFace and members describe
 * the same partition from both sides, so a change to one needs the matching change to the other.
 */
#include "mesh/VertexGroupTable.h"

#include <cstring>
#include <deque>

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"

void VertexGroupTable::Free() {
  faceCount = groupCount = 0;
  groupOfFace.clear();
  members.clear();
}

bool VertexGroupTable::Read(ByteReader& r) {
  Free();
  const uint32_t faces = r.U32();
  const uint32_t groups = r.U32();
  // Every face and every group needs four bytes, so counts beyond the block are refused before allocating.
  if (!r.Ok() || uint64_t{faces} * 2 + groups > r.Remaining() / 4) {
    DebugPrintf("VertexGroupTable: block runs past its end\n");
    return false;
  }
  // With F = 4 and G = 2 the block needs 4 * 2 + 2 = 10 words, 40 bytes, after the two counts.
  std::vector<uint32_t> group(faces);
  for (uint32_t& g : group) g = r.U32();
  std::vector<uint32_t> counts(groups);
  // The 64-bit sum cannot wrap, so a total equal to faces also bounds each count used in the
  // resize below.
  uint64_t total = 0;
  for (uint32_t& count : counts) total += count = r.U32();
  bool ok = r.Ok() && total == faces && total <= r.Remaining() / 4;
  // A group index must be usable as an index into members.
  for (uint32_t g : group) ok = ok && g < groups;
  std::vector<std::vector<uint32_t>> lists(ok ? groups : 0);
  for (uint32_t g = 0; ok && g < groups; ++g) {
    lists[g].resize(counts[g]);
    for (uint32_t& face : lists[g]) {
      face = r.U32();
      ok = ok && face < faces;
    }
  }
  if (!ok || !r.Ok()) {
    DebugPrintf("VertexGroupTable: damaged block\n");
    return false;
  }
  // The table is filled only now, so a refused block leaves it as Free made it.
  faceCount = faces;
  groupCount = groups;
  groupOfFace.swap(group);
  members.swap(lists);
  return true;
}

bool VertexGroupTable::HasCornerConflict(const MeshData& mesh, uint32_t face, uint32_t corner, uint32_t group) const {
  if (face >= mesh.faceTextures.size() || corner >= 3) return false;
  const CornerTexture& mine = mesh.faceTextures[face].corners[corner];
  std::vector<uint32_t> around;
  // Corners are numbered three to a face: face 5, corner 2 is 17, and 17 / 3 and 17 % 3 give both
  // back.
  mesh.CollectAroundVertex(around, 3 * face + corner);
  for (uint32_t h : around) {
    const uint32_t other = h / 3;
    // Only faces already in the asked group matter, so the answer changes as Build assigns more
    // faces.
    if (other >= groupOfFace.size() || groupOfFace[other] != group || other >= mesh.faceTextures.size()) continue;
    const CornerTexture& theirs = mesh.faceTextures[other].corners[h % 3];
    if (theirs.uvIndex != mine.uvIndex || theirs.lightNormalIndex != mine.lightNormalIndex ||
        std::memcmp(theirs.colour, mine.colour, sizeof mine.colour) != 0)
      return true;
  }
  return false;
}

int32_t VertexGroupTable::GetFirstFaceOfGroup(uint32_t face) const {
  if (face >= groupOfFace.size() || groupOfFace[face] >= members.size()) return -1;
  const std::vector<uint32_t>& list = members[groupOfFace[face]];
  return list.empty() ? -1 : static_cast<int32_t>(list.front());
}

// The group the face may join (kMeshNone: none), queueing the faces it
// reaches over seamless edges that have no group yet.
uint32_t VertexGroupTable::ChooseGroup(MeshData& mesh, uint32_t f, std::vector<uint32_t>& work) const {
  // Up to two candidate groups are held, because an edge that is not seamless withdraws its group
  // and the other then moves up. If edges 0 and 1 lead seamlessly to groups 4 and 7 and edge 2 is
  // a seam to group 4, the result is 7.
  uint32_t first = kMeshNone;
  uint32_t second = kMeshNone;
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t g = mesh.GetNeighbourFace(f, k);
    if (g == kMeshNone) continue;
    const bool seamless = mesh.IsSeamlessEdge(3 * f + k);
    const uint32_t q = groupOfFace[g];
    if (q == kMeshNone) {
      if (seamless) work.push_back(g);
    } else if (!seamless) {
      if (q == first) {
        first = second;
        second = kMeshNone;
      } else if (q == second) {
        second = kMeshNone;
      }
    } else if (!HasCornerConflict(mesh, f, 0, q) && !HasCornerConflict(mesh, f, 1, q) &&
               !HasCornerConflict(mesh, f, 2, q)) {
      if (first == kMeshNone) {
        first = q;
      } else if (first != q) {
        second = q;
      }
    }
  }
  return first;
}

void VertexGroupTable::Build(MeshData& mesh) {
  Free();
  faceCount = mesh.faceCount;
  groupOfFace.assign(faceCount, kMeshNone);
  // The neighbour and seam queries in ChooseGroup work on these half edges, so they are built
  // before the flood.
  mesh.BuildHalfEdges();
  std::vector<uint32_t> work;
  for (uint32_t s = 0; s < faceCount; ++s) {
    if (groupOfFace[s] != kMeshNone) continue;
    work.assign(1, s);
    // ChooseGroup appends to work during this loop, which may move its storage; hence an index and
    // a copied face instead of iterators or references.
    for (size_t at = 0; at < work.size(); ++at) {
      const uint32_t f = work[at];
      // A face can be queued by several neighbours; only its first turn counts.
      if (groupOfFace[f] != kMeshNone) continue;
      uint32_t group = ChooseGroup(mesh, f, work);
      if (group == kMeshNone) {
        group = static_cast<uint32_t>(members.size());
        members.emplace_back();
      }
      groupOfFace[f] = group;
      members[group].push_back(f);
    }
  }
  groupCount = static_cast<uint32_t>(members.size());
  // Needs groupCount set and each group non-empty, as it looks at the first member; Build gives a
  // new group its face at once.
  SortGroupsByTexture(mesh);
}

void VertexGroupTable::SortGroupsByTexture(const MeshData& mesh) {
  auto slotOf = [&](uint32_t group) {
    const uint32_t face = members[group].front();
    return face < mesh.faceTextures.size() ? mesh.faceTextures[face].textureSlot : kMeshNone;
  };
  std::vector<uint32_t> order(groupCount);
  for (uint32_t g = 0; g < groupCount; ++g) order[g] = g;
  // order[new] holds the old group number. Equal slots end up adjacent but may change places:
  // slots 5, 5, 2 give the order 2, 1, 0.
  for (uint32_t i = 0; i < groupCount; ++i) {
    for (uint32_t j = i + 1; j < groupCount; ++j) {
      if (slotOf(order[j]) < slotOf(order[i])) std::swap(order[i], order[j]);
    }
  }
  std::vector<std::vector<uint32_t>> sorted(groupCount);
  // order is a permutation, so each old list is moved out once, and its faces get the new number
  // in the same step.
  for (uint32_t g = 0; g < groupCount; ++g) {
    sorted[g].swap(members[order[g]]);
    for (uint32_t face : sorted[g]) groupOfFace[face] = g;
  }
  members.swap(sorted);
}
