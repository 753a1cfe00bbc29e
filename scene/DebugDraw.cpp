/*
 * Breaks debug shapes into world-space segments and passes each one to CRenderContext::DrawLine,
 * which moves both ends into camera space for EmitLine. EmitLine makes two camera vertices and two
 * screen vertices, cuts the segment at the near plane and draws it at once through the active
 * rasterizer. It leaves the context's shared vertex and triangle counters at zero, so geometry
 * still batched there has to be flushed before a debug line is drawn.
 */
#include "scene/DebugDraw.h"

#include <array>
#include <cmath>
#include <vector>

#include "framework/Camera.h"
#include "render/RasterizerInterface.h"
#include "scene/RenderContext.h"
#include "spatial/Octree.h"
#include "spatial/SphereTree.h"

namespace {
// The two constants belong together: 16 steps of 0.3926991 make one full turn of 6.283185 radians.
// Changing the segment count alone would leave the circles open or overlapping.
constexpr int kCircleSegments = 16;
constexpr float kCircleStep = 0.3926991f;

// The unit points of the three great circles, made once.
const std::array<TVector, 3 * kCircleSegments>& SpherePoints() {
  // Built by the first call and shared by later ones. Points 0 to 15 lie in the xy plane, 16 to 31
  // in yz and 32 to 47 in zx; DrawDebugSphere depends on that layout.
  static const std::array<TVector, 3 * kCircleSegments> points = [] {
    std::array<TVector, 3 * kCircleSegments> p;
    for (int k = 0; k < kCircleSegments; ++k) {
      const float a = static_cast<float>(k) * kCircleStep;
      const float c = std::cos(a), s = std::sin(a);
      p[static_cast<size_t>(k)] = TVector(c, s, 0.0f);
      p[static_cast<size_t>(kCircleSegments + k)] = TVector(0.0f, c, s);
      p[static_cast<size_t>(2 * kCircleSegments + k)] = TVector(s, 0.0f, c);
    }
    return p;
  }();
  return points;
}

// The twelve edges of a box given by its corners (bit 0 x, bit 1 y, bit 2 z).
void DrawBoxEdges(CRenderContext& context, const TVector corner[8], uint32_t colour) {
  // Two corners share an edge when their numbers differ in one bit. Drawing only from the end
  // where that bit is clear turns 24 candidates into 12 lines: corner 5 (101) draws just the edge
  // to 7 (111).
  for (int a = 0; a < 8; ++a) {
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (!(a & bit)) context.DrawLine(corner[a], corner[a | bit], colour);
    }
  }
}

// Bits 5 (101) give hi.x, lo.y, hi.z, which is the corner numbering DrawBoxEdges expects.
TVector BoxCorner(const TVector& lo, const TVector& hi, int bits) {
  return TVector((bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y, (bits & 4) ? hi.z : lo.z);
}
}  // namespace

void CRenderContext::DrawLine(const TVector& from, const TVector& to, uint32_t colour) {
  EmitLine(ToCameraSpace(from), ToCameraSpace(to), colour);
}

// Takes camera-space ends, where x is the depth. The vertices are added even for a line that turns
// out to be hidden, and the counters are reset on every path.
void CRenderContext::EmitLine(const TVector& from, const TVector& to, uint32_t colour) {
  const uint32_t first = tlVertexCount;
  const TVector end[2] = {from, to};
  uint32_t cam[2];
  const uint32_t diffuse = ConvertColour(colour);
  for (int i = 0; i < 2; ++i) {
    cam[i] = AddCameraVertex();
    SetCameraVertex(cam[i], end[i], 0xFF000000u);
    const uint32_t tl = AddTLVertex();
    EmitTLVertex(tl, cam[i]);
    TLVertex& v = tlPointer[tl];
    // Set after EmitTLVertex so that the line's own colour and zero texture coordinates replace
    // whatever that call stored.
    v.diffuse = diffuse;
    v.u0 = v.v0 = v.u1 = v.v1 = 0.0f;
  }
  const bool behind0 = cameraVertices[cam[0]].IsBehind();
  const bool behind1 = cameraVertices[cam[1]].IsBehind();
  if (!(behind0 && behind1)) {
    if (behind0 || behind1) {
      const uint32_t back = behind0 ? cam[0] : cam[1];
      const uint32_t front = behind0 ? cam[1] : cam[0];
      const float xb = cameraVertices[back].position.x;
      const float xf = cameraVertices[front].position.x;
      // The fraction runs from the back end to the front end: near distance 1, back x -1 and front
      // x 3 give 2 / 4 = 0.5, the midpoint. The clipped point goes into the back end's screen
      // vertex, so the index pair below stays valid.
      MakeClipVertex(cameraVertices[back].tlIndex, back, front, (proj.nearDistance - xb) / (xf - xb));
    }
    // The indices are relative to the vertex pointer passed, which already starts at first.
    const uint16_t pair[2] = {0, 1};
    if (activeRasterizer != nullptr) activeRasterizer->DrawLines2D(tlPointer + first, 2, pair, 1);
  }
  tlVertexCount = 0;
  triangleCount = 0;
}

void DrawDebugBox(CRenderContext& context, const TBox& box, uint32_t colour) {
  TVector corner[8];
  for (int i = 0; i < 8; ++i) corner[i] = BoxCorner(box.min, box.max, i);
  DrawBoxEdges(context, corner, colour);
}

// Walks the tree with its own stack instead of recursion. A node must have all bits of mask,
// otherwise its whole subtree is skipped: mask 6 rejects a Word of 2.
void DrawDebugBoundsList(CRenderContext& context, const OctreeNode* root, uint32_t mask, uint32_t colour) {
  std::vector<const OctreeNode*> work;
  if (root != nullptr) work.push_back(root);
  while (!work.empty()) {
    const OctreeNode* node = work.back();
    work.pop_back();
    if ((node->Word & mask) != mask) continue;
    DrawDebugBox(context, node->Box, colour);
    for (const OctreeNode* child : node->Children) {
      if (child != nullptr) work.push_back(child);
    }
  }
}

// Draws 48 segments, 16 per circle. The modulo joins point 15 back to point 0, and the radius is
// applied before the frame so that the sphere is centred on the frame's position.
void DrawDebugSphere(CRenderContext& context, const COrientation& frame, float radius, uint32_t colour) {
  const auto& points = SpherePoints();
  for (int circle = 0; circle < 3; ++circle) {
    for (int k = 0; k < kCircleSegments; ++k) {
      const TVector& a = points[static_cast<size_t>(circle * kCircleSegments + k)];
      const TVector& b = points[static_cast<size_t>(circle * kCircleSegments + (k + 1) % kCircleSegments)];
      context.DrawLine(frame.TransformPoint(a * radius), frame.TransformPoint(b * radius), colour);
    }
  }
}

// Draws the leaves below a node, plus the node itself when drawSelf is set. The recursion passes
// false, so inner spheres below the starting node do not appear. Children receive frame and not
// placed, because node centres are all relative to the same frame, not to their parent.
void DrawDebugTransformedSphere(CRenderContext& context, const SphereTreeNode& node, const COrientation& frame,
                                uint32_t innerColour, uint32_t leafColour, bool drawSelf) {
  COrientation placed = frame;
  placed.position = frame.TransformPoint(node.Centre);
  if (node.ChildCount == 0 || node.Children == nullptr) {
    DrawDebugSphere(context, placed, node.Radius, leafColour);
    return;
  }
  if (drawSelf) DrawDebugSphere(context, placed, node.Radius, innerColour);
  for (uint32_t i = 0; i < node.ChildCount; ++i) {
    DrawDebugTransformedSphere(context, *node.GetChild(i), frame, innerColour, leafColour, false);
  }
}

void DrawDebugOrientedBox(CRenderContext& context, float minX, float minY, float minZ, float maxX, float maxY,
                          float maxZ, const COrientation& frame, uint32_t colour) {
  // The corners are built in the box's own space and transformed one by one, so the edges follow
  // the frame's rotation.
  const TMatrix4 m = frame.GetMatrix4();
  TVector corner[8];
  for (int i = 0; i < 8; ++i) {
    TVector4 out;
    TransformPoint4(BoxCorner(TVector(minX, minY, minZ), TVector(maxX, maxY, maxZ), i), m, out);
    corner[i] = TVector(out.x, out.y, out.z);
  }
  DrawBoxEdges(context, corner, colour);
}

void DrawDebugCross(CRenderContext& context, const TVector& centre, float h, uint32_t colour) {
  const TVector axes[3] = {TVector(h, 0, 0), TVector(0, h, 0), TVector(0, 0, h)};
  for (const TVector& a : axes) context.DrawLine(centre - a, centre + a, colour);
}

void DrawDebugArrow(CRenderContext& context, const TVector& origin, const TVector& direction, float length,
                    uint32_t colour) {
  const TVector tip = origin + direction * length;
  context.DrawLine(origin, tip, colour);
  COrientation frame;
  frame.position = tip;
  // Axis 0 of the frame now points from the tip back along the shaft, which gives the head its
  // direction. With length 12 each barb runs 2 back and 1 to the side.
  frame.TurnTowards(origin, false);
  const TVector back = frame.GetAxis(0) * (length / 6.0f);
  const TVector side = frame.GetAxis(1) * (length / 12.0f);
  context.DrawLine(tip, tip + back + side, colour);
  context.DrawLine(tip, tip + back - side, colour);
}

void DrawDebugArc(CRenderContext& context, const TVector& centre, const TVector& u, const TVector& v, float radius,
                  float startAngle, float endAngle, uint32_t colour) {
  if (startAngle >= endAngle) return;
  const float sweep = endAngle - startAngle;
  // Five segments per radian, rounded down, with 2 as the minimum: a sweep of 3.1416 gives 15
  // segments and one of 0.5 gives 2.
  int n = static_cast<int>(sweep * 5.0f);
  if (n < 3) n = 2;
  auto point = [&](int k) {
    // Each angle is worked out from k, not added up step by step, so rounding errors do not
    // accumulate towards endAngle.
    const float a = startAngle + sweep * static_cast<float>(k) / static_cast<float>(n);
    return centre + (u * std::cos(a) + v * std::sin(a)) * radius;
  };
  TVector previous = point(0);
  for (int k = 1; k <= n; ++k) {
    const TVector next = point(k);
    context.DrawLine(previous, next, colour);
    previous = next;
  }
}

void DrawDebugFrustum(CRenderContext& context, const TCamera& camera, uint32_t colour) {
  TVector nearCorner[4], farCorner[4];
  for (int i = 0; i < 4; ++i) {
    nearCorner[i] = camera.frame.TransformPoint(camera.GetNearCorner(i));
    farCorner[i] = camera.frame.TransformPoint(camera.GetFarCorner(i));
  }
  // Visits the corners in the order 0, 1, 3, 2 so that consecutive entries are neighbours;
  // counting 0, 1, 2, 3 would draw diagonals.
  static const int kRing[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    const int a = kRing[i], b = kRing[(i + 1) % 4];
    context.DrawLine(nearCorner[a], nearCorner[b], colour);
    context.DrawLine(farCorner[a], farCorner[b], colour);
    context.DrawLine(nearCorner[a], farCorner[a], colour);
  }
}

// Rows 0, 1 and 2 of the frame are drawn in red, green and blue.
void DrawDebugAxes(CRenderContext& context, const COrientation& frame, float length) {
  static const uint32_t kColours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int row = 0; row < 3; ++row) DrawDebugArrow(context, frame.position, frame.GetAxis(row), length, kColours[row]);
}
