/*
 * Groups faces into spatially compact clusters. ClusterFaces first sorts the faces into buckets by
 * node box, then takes each bucket through Grow, MergeSmall and SplitLarge in that order, so a
 * cluster never spans two buckets. Splitting comes last, so its pieces may again be smaller than
 * the merge limit. The clusters sit in a linked list because the passes erase elements while they
 * hold iterators to others. The order of the result depends on the order of the input faces.
 */
#include "mesh/SectionCluster.h"

#include <list>
#include <utility>

#include "mesh/MeshData.h"

namespace {

constexpr float kClusterMargin = 1.01f;

using ClusterList = std::list<SectionCluster>;

// The bounds are inclusive, so boxes that share only a side, an edge or a corner touch.
bool BoxesTouch(const TBox& a, const TBox& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// into := other + into, for boxes and face lists alike.
void Absorb(SectionCluster& into, SectionCluster&& other) {
  into.box.Union(into.box, other.box);
  other.faces.insert(other.faces.end(), into.faces.begin(), into.faces.end());
  into.faces = std::move(other.faces);
}

class FaceClusterer {
 public:
  FaceClusterer(const MeshData& mesh, const TVector* positions) : mesh_(mesh), positions_(positions) {}

  TBox TriangleBox(uint32_t face) const {
    const MeshFace& f = mesh_.faces[face];
    TBox box;
    box.FromTriangle(positions_[f.v[0]], positions_[f.v[1]], positions_[f.v[2]]);
    return box;
  }
  bool NeedsSplit(const SectionCluster& c, uint32_t splitAbove, const TVector& limit) const {
    return MeshData::NeedsSplit(static_cast<int32_t>(c.faces.size()), static_cast<int32_t>(splitAbove), c.box,
                                limit.x, limit.y, limit.z);
  }

  ClusterList Grow(const std::vector<uint32_t>& faces) const;
  void MergeSmall(ClusterList& clusters, uint32_t mergeBelow) const;
  void SplitLarge(ClusterList& clusters, uint32_t splitAbove, const TVector& limit) const;

 private:
  // The halves of a cluster cut at the mean vertex along its centroids' longest axis.
  std::pair<SectionCluster, SectionCluster> Halve(const SectionCluster& cluster) const;

  const MeshData& mesh_;
  const TVector* positions_;
};

// Adds one face at a time and keeps the rule that no two boxes in the list touch: a new face
// swallows every cluster it reaches before it is stored. The older faces go in front, so face 7
// joining a cluster of 3 and 4 gives 3, 4, 7.
ClusterList FaceClusterer::Grow(const std::vector<uint32_t>& faces) const {
  ClusterList clusters;
  for (uint32_t f : faces) {
    SectionCluster candidate{TriangleBox(f), {f}};
    candidate.box.Expand(TVector(kClusterMargin, kClusterMargin, kClusterMargin));
    for (auto it = clusters.begin(); it != clusters.end();) {
      if (!BoxesTouch(it->box, candidate.box)) {
        ++it;
        continue;
      }
      Absorb(candidate, std::move(*it));
      clusters.erase(it);
      // The union may reach clusters already passed over, so the search starts again. In x and y,
      // a candidate (4..5, 0..3) misses a box (0..1, 0..1) but touches (0..5, 3..4); their union
      // (0..5, 0..4) then covers the first box too.
      it = clusters.begin();
    }
    clusters.push_back(std::move(candidate));
  }
  return clusters;
}

void FaceClusterer::MergeSmall(ClusterList& clusters, uint32_t mergeBelow) const {
  for (auto it = clusters.begin(); it != clusters.end();) {
    // Taken before the erase below, which invalidates only the erased iterator. The chosen partner
    // may lie on either side: one further on is judged by its new size when the walk gets there,
    // so with a limit of 10, sizes 4 and 7 become one cluster of 11 that stays.
    const auto next = std::next(it);
    if (it->faces.size() >= mergeBelow) {
      it = next;
      continue;
    }
    SectionCluster small = std::move(*it);
    clusters.erase(it);
    auto best = clusters.end();
    float bestGrowth = 0.0f;
    for (auto other = clusters.begin(); other != clusters.end(); ++other) {
      const float growth = other->box.UnionVolumeIncrease(small.box);
      // On equal growth the earlier cluster wins.
      if (best == clusters.end() || growth < bestGrowth) {
        best = other;
        bestGrowth = growth;
      }
    }
    // The list is empty now, so the cluster stays despite its size, and the walk ends because next
    // is the end.
    if (best == clusters.end()) {
      clusters.push_front(std::move(small));
    } else {
      Absorb(*best, std::move(small));
    }
    it = next;
  }
}

// The mean counts a vertex once for each face that uses it, which makes it the mean of the
// centroids as well. Two faces with centroids at x = 1 and x = 4 have corner sums 3 and 12, so the
// cut is at 15 / 6 = 2.5: the face at 4 goes to first, the one at 1 to second.
std::pair<SectionCluster, SectionCluster> FaceClusterer::Halve(const SectionCluster& cluster) const {
  const size_t count = cluster.faces.size();
  std::vector<TVector> centroids(count);
  TVector vertexSum;
  TBox centroidBox;
  for (size_t i = 0; i < count; ++i) {
    const MeshFace& f = mesh_.faces[cluster.faces[i]];
    TVector sum = positions_[f.v[0]] + positions_[f.v[1]] + positions_[f.v[2]];
    vertexSum.Add(sum);
    centroids[i] = TVector(sum.x * 0.33333334f, sum.y * 0.33333334f, sum.z * 0.33333334f);
    if (i == 0) centroidBox = TBox(centroids[0], centroids[0]);
    centroidBox.AddPoint(centroids[i]);
  }
  const TVector extent = centroidBox.GetSize();
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
  const float vertices = static_cast<float>(3 * count);
  const TVector mean(vertexSum.x / vertices, vertexSum.y / vertices, vertexSum.z / vertices);
  auto along = [axis](const TVector& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };

  std::pair<SectionCluster, SectionCluster> halves;
  for (size_t i = 0; i < count; ++i) {
    SectionCluster& half = along(centroids[i]) > along(mean) ? halves.first : halves.second;
    const TBox box = TriangleBox(cluster.faces[i]);
    if (half.faces.empty()) {
      // The box is rebuilt from bare triangles, so the widening done in Grow does not carry over
      // to the halves.
      half.box = box;
    } else {
      half.box.Union(half.box, box);
    }
    half.faces.push_back(cluster.faces[i]);
  }
  return halves;
}

void FaceClusterer::SplitLarge(ClusterList& clusters, uint32_t splitAbove, const TVector& limit) const {
  // The count is fixed up front because finished pieces are appended to this same list and must
  // not be examined again.
  const size_t examined = clusters.size();
  auto it = clusters.begin();
  for (size_t i = 0; i < examined; ++i) {
    if (!NeedsSplit(*it, splitAbove, limit)) {
      ++it;
      continue;
    }
    std::vector<SectionCluster> stack;
    stack.push_back(std::move(*it));
    it = clusters.erase(it);
    while (!stack.empty()) {
      SectionCluster cluster = std::move(stack.back());
      stack.pop_back();
      if (!NeedsSplit(cluster, splitAbove, limit)) {
        clusters.push_back(std::move(cluster));
        continue;
      }
      auto [above, below] = Halve(cluster);
      // An empty half means the cut separated nothing, for instance when all centroids coincide.
      // Another try would give the same result without end, so the cluster is kept although it
      // exceeds a limit.
      if (above.faces.empty()) {
        clusters.push_back(std::move(below));
      } else if (below.faces.empty()) {
        clusters.push_back(std::move(above));
      } else {
        // The lower half is pushed last and so popped first: its pieces come before those of the
        // upper half in the list.
        stack.push_back(std::move(above));
        stack.push_back(std::move(below));
      }
    }
  }
}

}  // namespace

void MeshData::ClusterFaces(const std::vector<uint32_t>& faceList, std::vector<SectionCluster>& out,
                            uint32_t mergeBelow, uint32_t splitAbove, const TVector& maxExtent,
                            const std::vector<uint32_t>& splitNodes) const {
  const TVector* positions = CurrentPositions();
  // The results are appended to out, so an early return leaves its contents as they were.
  if (faceList.empty() || !positions) return;
  std::vector<std::vector<uint32_t>> buckets(splitNodes.size() + 1);
  for (uint32_t f : faceList) {
    size_t bucket = 0;
    // The first split node whose box takes the face decides. With two split nodes, a face in both
    // boxes lands in bucket 0 and a face in neither in bucket 2. A node number beyond the node
    // table matches nothing.
    while (bucket < splitNodes.size() &&
           !(splitNodes[bucket] < nodes.size() && IsFaceInNodeBox(nodes[splitNodes[bucket]], f)))
      ++bucket;
    buckets[bucket].push_back(f);
  }
  const FaceClusterer clusterer(*this, positions);
  for (const std::vector<uint32_t>& bucket : buckets) {
    ClusterList clusters = clusterer.Grow(bucket);
    clusterer.MergeSmall(clusters, mergeBelow);
    clusterer.SplitLarge(clusters, splitAbove, maxExtent);
    for (SectionCluster& cluster : clusters) out.push_back(std::move(cluster));
  }
}
