// Behaviour that artists write as text on mesh nodes: the wave warp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "framework/KeyValueReader.h"
#include "mesh/MeshData.h"
#include "mesh/WaveWarp.h"

namespace {

// A warp node made ready for testing: frame places its volume in the mesh, and entries of values
// past ValueCount stay zero.
struct WarpNode {
  const MeshNode* node;
  COrientation frame;
  float in, out, tangent;
  float values[6];
};

// Where a vertex lies in a node's volume: t along the volume and the
// direction the warp fades with.
struct WarpHit {
  float t = 0.0f;
  TVector direction;
};

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// How many floats Locate needs for each volume type; the count must not exceed the six that
// WarpNode has room for.
size_t ValueCount(uint32_t type) {
  switch (type) {
    case kNodeBoxVolume: return 6;
    case kNodeSphereVolume: return 1;
    case kNodeCylinderVolume: return 2;
    default: return 0;
  }
}

// Tests in the node's own frame, where a box is its low then high corner, a sphere a radius, and a
// cylinder a height up from z = 0 then a radius. Points on the boundary count as inside. A
// properties node has no volume: it accepts every vertex and leaves t at 0, so NodeWarp gives its
// in value on all axes.
bool Locate(const WarpNode& warp, const TVector& p, WarpHit& hit) {
  const float* v = warp.values;
  switch (warp.node->type) {
    case kNodeProperties: return true;
    case kNodeBoxVolume: {
      const TVector l = warp.frame.InverseTransformPoint(p);
      if (l.x < v[0] || l.y < v[1] || l.z < v[2] || l.x > v[3] || l.y > v[4] || l.z > v[5]) return false;
      // With z from 2 to 6, a point at 3 gives t = 0.25. A box without depth gives 0 instead of
      // dividing by zero.
      hit.t = v[5] > v[2] ? (l.z - v[2]) / (v[5] - v[2]) : 0.0f;
      hit.direction = warp.frame.GetAxis(2);
      return true;
    }
    case kNodeSphereVolume: {
      const float distance = warp.frame.InverseTransformPoint(p).Length();
      if (distance > v[0]) return false;
      hit.t = v[0] > 0.0f ? distance / v[0] : 0.0f;
      hit.direction = p - warp.frame.GetPosition();
      hit.direction.Normalize();
      return true;
    }
    case kNodeCylinderVolume: {
      const TVector l = warp.frame.InverseTransformPoint(p);
      TVector across(l.x, l.y, 0.0f);
      const float distance = across.Length();
      if (l.z < 0.0f || l.z > v[0] || distance > v[1]) return false;
      hit.t = v[1] > 0.0f ? distance / v[1] : 0.0f;
      across.Normalize();
      // The radial direction is turned back out of the node's frame because NodeWarp fades along
      // the mesh's axes.
      hit.direction = warp.frame.TransformVector(across);
      return true;
    }
    default: return false;
  }
}

// Blends from in to out by t, then weakens each axis by how far the direction lies along it. With
// in 2, out 4, tangent 1 and t 0.5, the amount is 3 and the fade 0.5, so direction (0, 0, 1) gives
// (3, 3, 1.5).
TVector NodeWarp(const WarpNode& warp, const WarpHit& hit) {
  const float a = warp.in + (warp.out - warp.in) * hit.t;
  const float fade = warp.tangent * hit.t;
  return TVector(a * (1.0f - fade * std::fabs(hit.direction.x)), a * (1.0f - fade * std::fabs(hit.direction.y)),
                 a * (1.0f - fade * std::fabs(hit.direction.z)));
}

// Truncated to 0..255; a value that is not a number counts as 0.
uint32_t ToByte(float value) {
  // The cap comes before the cast because converting a float beyond the integer's range is
  // undefined. An input of 0.5 gives 127.
  const float scaled = value * 255.0f;
  return scaled >= 1.0f ? static_cast<uint32_t>(std::min(scaled, 255.0f)) : 0u;
}

TVector Normalized(TVector v) {
  v.Normalize();
  return v;
}

}  // namespace

// Finds each vertex's warp, then its distance to the nearest open-edge vertex, and packs both into
// one word. Packing comes last because it scales by mesh-wide maxima. Without a warp node, any
// earlier record is dropped and its flag cleared.
void MeshData::ReadProperties() {
  std::vector<uint32_t> found;
  FindNodesByText("warp", found);
  if (found.empty()) {
    waveWarp.reset();
    flags &= ~kMeshWarp;
    return;
  }
  // Repairs may add vertices, so the connectivity comes before any per-vertex array.
  BuildHalfEdges();
  auto record = std::make_unique<WaveWarp>();
  WaveWarp& w = *record;
  // A mesh 10 wide gets a period of 15 and keeps the default slope; one 2 wide would get 3, so it
  // is raised to 6 with a slope of 0.05.
  w.period = (box.max.x - box.min.x) * 1.5f;
  if (w.period < 6.0f) {
    w.period = 6.0f;
    w.maxSlope = 0.05f;
  }
  w.inversePeriod = w.period != 0.0f ? 1.0f / w.period : 0.0f;

  std::vector<WarpNode> warps;
  for (uint32_t index : found) {
    const MeshNode& node = nodes[index];
    const char* text = GetNodeText(index);
    const size_t count = ValueCount(node.type);
    // The node must hold every float its type needs, or the copy into values would read past its
    // data.
    if (!text || node.data.size() < count * sizeof(float)) continue;
    WarpNode warp{&node, COrientation(), std::fabs(GetFloat(text, "in")), std::fabs(GetFloat(text, "out")),
                  Clamp01(GetFloat(text, "tangent")), {}};
    std::memcpy(warp.frame.GetMatrix().m, node.rotation, sizeof node.rotation);
    warp.frame.GetPosition() = node.position;
    std::memcpy(warp.values, node.data.data(), count * sizeof(float));
    warps.push_back(warp);
  }

  const TVector* p = CurrentPositions();
  std::vector<TVector> vertexWarp(vertexCount);
  for (uint32_t v = 0; p && v < vertexCount; ++v) {
    bool set = false;
    for (const WarpNode& warp : warps) {
      WarpHit hit;
      if (!Locate(warp, p[v], hit)) continue;
      const TVector value = NodeWarp(warp, hit);
      TVector& out = vertexWarp[v];
      // Where volumes overlap, the smallest value wins on each axis: (3, 3, 1.5) and (2, 4, 2)
      // give (2, 3, 1.5). The first hit is stored as it is, since a minimum against the initial
      // value would be wrong.
      out = set ? TVector(std::min(out.x, value.x), std::min(out.y, value.y), std::min(out.z, value.z)) : value;
      set = true;
    }
    w.maxWarp = TVector(std::max(w.maxWarp.x, vertexWarp[v].x), std::max(w.maxWarp.y, vertexWarp[v].y),
                        std::max(w.maxWarp.z, vertexWarp[v].z));
  }

  // Open-edge vertices: a walk round them from some face reaches a boundary.
  std::vector<TVector> openEdge;
  std::vector<bool> isOpen(vertexCount, false);
  for (uint32_t h = 0; p && h < halfEdges.size(); ++h) {
    const uint32_t vertex = halfEdges[h].from;
    if (vertex >= vertexCount || isOpen[vertex]) continue;
    uint32_t at = NextAroundVertex(h);
    // Coming back to h means a closed ring, and kMeshNone means a boundary. The step limit ends a
    // walk caught in a loop that does not include h.
    for (size_t steps = 0; at != kMeshNone && at != h && steps < halfEdges.size(); ++steps) at = NextAroundVertex(at);
    if (at != kMeshNone) continue;
    isOpen[vertex] = true;
    openEdge.push_back(p[vertex]);
  }
  FreeHalfEdges();
  std::vector<float> edgeDistance(vertexCount, 0.0f);
  for (uint32_t v = 0; p && !openEdge.empty() && v < vertexCount; ++v) {
    // Straight-line distance, not distance along the surface, at a cost of vertices times
    // open-edge vertices. A closed mesh skips this and keeps 0 throughout.
    float nearest = (openEdge[0] - p[v]).Length();
    for (const TVector& q : openEdge) nearest = std::min(nearest, (q - p[v]).Length());
    edgeDistance[v] = nearest;
    w.largestEdgeDistance = std::max(w.largestEdgeDistance, nearest);
  }
  const float inverseEdge = w.largestEdgeDistance > 0.0f ? 1.0f / w.largestEdgeDistance : 0.0f;

  WaveWarpLock lock = WaveWarpLock::kNone;
  float lockAmount = 0.0f;
  float lockScale = 0.0f;
  const MeshNode* settings = FindTextNodePtr("wavewarp");
  // The settings are read as a C string, so they are used only if a terminator lies within the
  // node's data.
  if (settings && std::memchr(settings->Data(), 0, settings->data.size())) {
    const char* text = reinterpret_cast<const char*>(settings->Data());
    w.direction1 = Normalized(GetVector(text, "warp_direction1"));
    w.direction2 = Normalized(GetVector(text, "warp_direction2"));
    w.waveSpeed = GetFloat(text, "wavespeed");
    w.period = GetFloat(text, "default_period");
    w.inversePeriod = w.period > 0.0f ? 1.0f / w.period : 0.0f;
    w.maxSlope = GetFloat(text, "max_slope");
    lockAmount = GetFloat(text, "LockAmount");
    const float lockDistance = GetFloat(text, "LockDist");
    // LockDist is the edge distance at which the lock factor reaches 1; zero or less holds the
    // factor at 0 for every vertex.
    lockScale = lockDistance > 0.0f ? 1.0f / lockDistance : 0.0f;
    const char* type = GetString(text, "LockType");
    if (type && strcasecmp(type, "Edge") == 0) lock = WaveWarpLock::kEdge;
    else if (type && strcasecmp(type, "Center") == 0) lock = WaveWarpLock::kCenter;
  }

  w.largestWarp = w.maxWarp.x;
  if (w.maxWarp.y > w.largestWarp) w.largestWarp = w.maxWarp.y;
  if (w.maxWarp.z > w.largestWarp) w.largestWarp = w.maxWarp.z;
  w.inverseLargestWarp = w.largestWarp > 0.0f ? 1.0f / w.largestWarp : 0.0f;

  w.weights.assign(vertexCount, 0);
  for (uint32_t v = 0; v < vertexCount; ++v) {
    TVector value = vertexWarp[v] * w.inverseLargestWarp;
    const float f = Clamp01(edgeDistance[v] * lockScale);
    // An edge lock scales by LockAmount at the open edge and by 1 from LockDist on; a centre lock
    // runs the other way. With LockAmount 0.2 and f 0.25, the edge lock gives 0.4 and the centre
    // lock 0.8.
    if (lock == WaveWarpLock::kEdge) value = value * (f * (1.0f - lockAmount) + lockAmount);
    if (lock == WaveWarpLock::kCenter) value = value * (f * (lockAmount - 1.0f) + 1.0f);
    // From the top byte down: edge distance, then x, y and z warp. Distance 1 with warp (1, 0.5,
    // 0) packs to 0xFFFF7F00.
    w.weights[v] = ToByte(edgeDistance[v] * inverseEdge) << 24 | ToByte(value.x) << 16 | ToByte(value.y) << 8 | ToByte(value.z);
  }
  // Record and flag are set together once the record is complete, even if no node was usable and
  // the warp weights are all zero.
  waveWarp = std::move(record);
  flags |= kMeshWarp;
}
