// Building a path over the walkable polygons of a level, and its debug drawing.
#include <cmath>
#include <vector>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/MathUtil.h"
#include "level/3DPath.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "spatial/GenericIntersection.h"
#include "spatial/Geometry.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/TerrainMeshServices.h"

namespace {
// The same mask gathers the polygons to walk on and selects what can block a line of sight.
constexpr uint32_t kWalkableMask = 0x100004;
constexpr uint32_t kUnwalkableSurface = 16;
constexpr uint32_t kPairsPerYield = 1001;

struct Triangle {
  TVector corners[3];
  TVector normal;
  TBox box;
};

float SquaredDistance(const TVector& a, const TVector& b) {
  const TVector d = a - b;
  return d.Dot(d);
}

// The polygon's face when it is a walkable terrain face. Curved patches carry
// a patch number, not a face number, and are left out.
bool GetWalkableFace(CBoundedObject* object, float minNormalZ, Triangle& out) {
  auto* polygon = dynamic_cast<CTerrainPolygon*>(object);
  if (polygon == nullptr || dynamic_cast<CTerrainPatch*>(object) != nullptr) return false;
  CTerrainMeshServices* services = GetTerrainMeshServices();
  // The sign is tested before the cast below, which would turn -1 into a huge face number.
  if (services == nullptr || polygon->Mesh == nullptr || polygon->GetFaceIndex() < 0) return false;
  const uint32_t face = static_cast<uint32_t>(polygon->GetFaceIndex());
  if (!services->GetFace(*polygon->Mesh, face, out.corners, out.normal)) return false;
  TerrainTexture texture;
  // The surface kind is the top byte: flags of 0x10000000 give 16 and refuse the face. A face
  // whose texture cannot be fetched is still accepted.
  if (services->GetFaceTexture(*polygon->Mesh, face, texture) && (texture.TextureFlags >> 24) == kUnwalkableSurface)
    return false;
  // For a unit normal, the default of 0.7 admits slopes up to about 45 degrees. BuildFromPolygons
  // divides by normal.z, so minNormalZ has to be above zero.
  if (out.normal.z < minNormalZ) return false;
  out.box = polygon->Bounds;
  return true;
}

// Looks for a side of p and a side of q on the same line, and gives a point on their common
// stretch. With p's side running from x = 0 to 4 and q's from 2 to 6, the stretch is 2 to 4, and t
// = 0.5 gives 3. The sides need not have equal lengths.
bool SharedEdgePoint(const Triangle& p, const Triangle& q, float t, TVector& out) {
  for (int i = 0; i < 3; ++i) {
    const TVector& a = p.corners[i];
    const TVector& b = p.corners[(i + 1) % 3];
    for (int j = 0; j < 3; ++j) {
      const TVector& q0 = q.corners[j];
      const TVector& q1 = q.corners[(j + 1) % 3];
      TVector onLine0;
      TVector onLine1;
      ClosestPointOnLine(onLine0, a, b, q0);
      ClosestPointOnLine(onLine1, a, b, q1);
      // Both corners of q must lie within 0.01 of the line through p's side; the limits here are
      // squares.
      if (SquaredDistance(onLine0, q0) >= 0.0001f || SquaredDistance(onLine1, q1) >= 0.0001f) continue;
      TVector p0;
      TVector p1;
      ClosestPointOnSegment(p0, a, b, q0);
      ClosestPointOnSegment(p1, a, b, q1);
      // Clamping to p's side leaves the overlap. One shorter than 0.1 is dropped, so triangles
      // that only touch at a corner do not count as joined.
      if (SquaredDistance(p0, p1) < 0.01f) continue;
      out = p0 * t + p1 * (1.0f - t);
      return true;
    }
  }
  return false;
}

void AppendGridSamples(const Triangle& triangle, float stepX, float stepY, std::vector<TVector>& out) {
  // A step of zero would never advance the loops below; the negated form refuses NaN as well.
  if (!(stepX > 0.0f) || !(stepY > 0.0f)) return;
  TBox range;
  range.FromTriangle(triangle.corners[0], triangle.corners[1], triangle.corners[2]);
  // Samples fall on multiples of the step, so separate triangles share one lattice. With step 1
  // and x from 2.3 to 4.6, the range is 2 up to but not including 5, so 2, 3 and 4 are tried, and
  // the ray rejects those outside the triangle.
  const float lowX = std::trunc(range.min.x / stepX) * stepX;
  const float highX = std::trunc(range.max.x / stepX) * stepX + stepX;
  const float lowY = std::trunc(range.min.y / stepY) * stepY;
  const float highY = std::trunc(range.max.y / stepY) * stepY + stepY;
  for (float x = lowX; x < highX; x += stepX) {
    for (float y = lowY; y < highY; y += stepY) {
      // The extra unit at each end gives the ray a length even when the triangle is level.
      RayInfo ray(TVector(x, y, range.max.z + 1.0f), TVector(x, y, range.min.z - 1.0f));
      if (ray.IntersectPolygon2Sided(triangle.corners[0], triangle.corners[1], triangle.corners[2],
                                     triangle.normal, false, 0))
        out.push_back(ray.Hit.HitPoint);
    }
  }
}

bool BeamHits(CSpacialHeirarchy& hierarchy, const TVector& from, const TVector& to, float radius) {
  BeamInfo beam;
  beam.Start = from;
  beam.End = to;
  beam.Radius = radius;
  return hierarchy.FindNearestHit(beam, nullptr, kWalkableMask, false);
}

bool SightIsClear(CSpacialHeirarchy& hierarchy, const TVector& a, const TVector& b, const PathBuildSettings& s) {
  const float r = s.agentRadius;
  const float h0 = s.sightBaseHeight;
  // The height of the highest beam: 3 tests with radius 0.5 and base 0 run at 0, 0.5 and 1. With
  // sightTests at 0 no beam is cast and the pair counts as clear.
  const float top = (static_cast<float>(s.sightTests) - 1.0f) * r + h0;
  TBox box;
  box.FromPoints(a + TVector(0.0f, 0.0f, h0), b + TVector(0.0f, 0.0f, h0));
  box.AddPoint(a + TVector(0.0f, 0.0f, top));
  box.AddPoint(b + TVector(0.0f, 0.0f, top));
  box.Expand(TVector(r, r, r));
  hierarchy.QueryRegion(box, nullptr, kWalkableMask, 0);
  for (uint32_t level = 0; level < s.sightTests; ++level) {
    const TVector lift(0.0f, 0.0f, static_cast<float>(level) * r + h0);
    // A hit in either direction bars the pair, because AddSegment will join the points both ways.
    if (BeamHits(hierarchy, a + lift, b + lift, r) || BeamHits(hierarchy, b + lift, a + lift, r)) return false;
  }
  return true;
}
}  // namespace

// Collects points for each walkable polygon and joins those that see each other. Polygons become
// connected where their points fall within 0.01 of one another and AddNode merges them into one
// node. Existing nodes and edges are kept, so the result adds to whatever the path already holds.
void C3DPath::BuildFromPolygons(CSpacialHeirarchy& hierarchy, const PathBuildSettings& s) {
  BoundedObjectList all;
  hierarchy.CollectAll(&all, kWalkableMask);
  std::vector<Triangle> walkable;
  std::vector<CBoundedObject*> walkableObjects;
  for (CBoundedObject* object : all) {
    Triangle triangle;
    if (!GetWalkableFace(object, s.minNormalZ, triangle)) continue;
    walkable.push_back(triangle);
    walkableObjects.push_back(object);
  }

  float n = s.edgeSubdivisions;
  // This must be settled before n is raised to 1. A setting of 0 then gives only step 1 with t =
  // 1/2, the middle of the shared side, while 2 gives t = 0, 1/3 and 2/3. A setting between 0 and
  // 1 has lastStep 0 and yields no shared points.
  const int firstStep = n >= 1.0f ? 0 : 1;
  if (n <= 0.0f) n = 1.0f;
  const int lastStep = static_cast<int>(n);

  std::vector<TVector> points;
  BoundedObjectList near;
  for (size_t p = 0; p < walkable.size(); ++p) {
    DebugPrintf("Processing poly %d out of %d.\n", static_cast<int>(p), static_cast<int>(walkable.size()));
    const Triangle& polygon = walkable[p];
    points.clear();
    hierarchy.QueryRegion(GrownBox(polygon.box, 1.0f), &near, kWalkableMask, 0);
    for (CBoundedObject* object : near) {
      Triangle other;
      if (!GetWalkableFace(object, s.minNormalZ, other)) continue;
      // Taking the larger lift makes the height the same whichever of the two polygons is being
      // processed, so the points can merge. Radius 0.5 with normal.z of 1 and 0.8 gives 0.625 +
      // 0.1 = 0.725.
      const float lift = std::fmax(s.agentRadius / polygon.normal.z, s.agentRadius / other.normal.z) + 0.1f;
      for (int k = firstStep; k <= lastStep; ++k) {
        TVector point;
        if (!SharedEdgePoint(polygon, other, static_cast<float>(k) / (n + 1.0f), point)) continue;
        point.z += lift;
        bool duplicate = false;
        for (const TVector& known : points) duplicate = duplicate || SquaredDistance(known, point) < 0.0001f;
        if (!duplicate) points.push_back(point);
      }
    }
    if (s.addCentroids) {
      const TVector sum = polygon.corners[0] + polygon.corners[1] + polygon.corners[2];
      points.push_back(sum * 0.33333334f);
    }
    if (s.sampleGrid) AppendGridSamples(polygon, s.gridStepX, s.gridStepY, points);

    uint32_t pairs = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      // Starting at i + 1 is enough, since AddSegment adds both directions.
      for (size_t j = i + 1; j < points.size(); ++j) {
        if (SightIsClear(hierarchy, points[i], points[j], s)) AddSegment(points[i], points[j], "", 0.01f, true);
        // The pairs grow with the square of the points, so the thread offers its time slice to
        // others after every 1001 of them.
        if (++pairs == kPairsPerYield) {
          platform::SleepMilliseconds(0);
          pairs = 0;
        }
      }
    }
  }
  DebugPrintf("Graph Contains %d nodes and %d edges.\n", static_cast<int>(NodeCount()),
              static_cast<int>(EdgeCount()));
}

void C3DPath::RenderVisible(CRenderContext& context) {
  CSpatialRenderServices* render = GetSpatialRenderServices();
  if (render == nullptr) return;
  for (const auto& edge : edges_) {
    if (!edge->IsLive() || edge->From >= nodes_.size() || edge->To >= nodes_.size()) continue;
    // Edges leaving a node marked by LastSearchSerial are drawn yellow, the others green.
    const bool expanded = nodes_[edge->From]->VisitMark == LastSearchSerial;
    render->DrawDebugLine(context, nodes_[edge->From]->Position, nodes_[edge->To]->Position,
                          expanded ? 0xFFFFFF00u : 0xFF00FF00u);
  }
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world != nullptr ? world->GetCurrentCamera() : nullptr;
  // Only the spheres need the camera; the lines above are drawn without it.
  if (camera == nullptr) return;
  const TVector& eye = camera->frame.position;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const CPathNode& node = *nodes_[i];
    const TVector d = node.Position - eye;
    if (node.FirstEdge == kNoIndex || std::fabs(d.x) > 10.0f || std::fabs(d.y) > 10.0f || std::fabs(d.z) > 10.0f)
      continue;
    uint32_t colour = 0xFFFF0000u;
    if (i != SelectedNode) {
      // Seeding with the group word gives every group one steady colour.
      platform::SeedRandom(static_cast<uint32_t>(node.Group));
      uint8_t rgba[4];
      MakeRandomColor(rgba);
      // Reseeding from the clock keeps the fixed group seed from making later random numbers
      // repeat.
      platform::SeedRandom(platform::TimeGetTime());
      // The colour is packed as alpha, red, green, blue with full alpha: bytes 0x12, 0x34, 0x56
      // give 0xFF123456.
      colour = 0xFF000000u | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
    }
    COrientation frame;
    frame.SetIdentity();
    frame.position = node.Position;
    render->DrawDebugSphere(context, frame, 0.5f, colour);
  }
}
