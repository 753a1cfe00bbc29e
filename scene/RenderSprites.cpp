/*
 * Draws sprites, streaks, quads and screen images along two paths. The sprite methods,
 * DrawWorldQuad and DrawScreenImage append four vertices to batchVertices and register them
 * through AddQuadRecord with a depth and a texture; DrawQuad and DrawScreenPolygon build triangles
 * and submit them at once. Batched corners run in zigzag order, the second pair in the same
 * direction as the first. A batched sprite whose projection or near-plane test fails is dropped
 * whole, while DrawQuad passes its triangles through ClipTriangle.
 */
#include <cmath>
#include <cstdlib>

#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"

namespace {
// Leaves out the outer 2 percent of the texture on each side.
constexpr float kUvLow = 0.02f;
constexpr float kUvHigh = 0.98f;

// The sign pattern of the four sprite corners: A flips on odd corners, B on
// the second pair.
float SignA(int i) { return (i & 1) ? -1.0f : 1.0f; }
float SignB(int i) { return i < 2 ? 1.0f : -1.0f; }
}  // namespace

void CRenderContext::DrawPointSprite(const TVector& position, float size, CTexture* texture, uint32_t colour) {
  const float s0 = proj.orthographic ? size * proj.orthoScale : size * proj.focal;
  const TVector q = ToCameraSpace(position);
  float x, y, z, rhw;
  if (!Project(q, x, y, z, rhw)) return;
  // The result is half the edge in pixels: size 2, focal 400 and rhw 0.1 give 80, a quad 160
  // pixels wide.
  const float s = proj.orthographic ? s0 : s0 * rhw;
  RequestTextureDetail(texture, 2.0f * s);
  const uint32_t specular = FogSpecular(q, HeightFactorAt(position.z));
  const uint32_t diffuse = ConvertColour(colour);
  float dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    dx[i] = (i & 1) ? s : -s;
    dy[i] = i < 2 ? -s : s;
  }
  AddScreenQuad(ProjectedPoint{x, y, z, rhw}, dx, dy, diffuse, specular, q.x, texture);
}

// The corners are signed sums of two screen-plane axes; axes (-1, 0) and (0, -1) give the same
// corners in the same order as DrawPointSprite with size 1. The perspective scale needs rhw, so
// the projection comes first.
void CRenderContext::DrawPointSpriteEx(const TVector& position, const float axisA[2], const float axisB[2],
                                       CTexture* texture, uint32_t colour) {
  const TVector q = ToCameraSpace(position);
  float x, y, z, rhw;
  if (!Project(q, x, y, z, rhw)) return;
  const float k = proj.orthographic ? proj.orthoScale : proj.focal * rhw;
  RequestTextureDetail(texture, 2.0f * k);
  const uint32_t specular = FogSpecular(q, HeightFactorAt(position.z));
  const uint32_t diffuse = ConvertColour(colour);
  float dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    dx[i] = (SignA(i) * axisA[0] + SignB(i) * axisB[0]) * k;
    dy[i] = (SignA(i) * axisA[1] + SignB(i) * axisB[1]) * k;
  }
  AddScreenQuad(ProjectedPoint{x, y, z, rhw}, dx, dy, diffuse, specular, q.x, texture);
}

// The corners all take the centre's z and rhw, so the quad lies parallel to the screen whatever
// its offsets are.
void CRenderContext::AddScreenQuad(const ProjectedPoint& centre, const float dx[4], const float dy[4], uint32_t diffuse,
                                   uint32_t specular, float depth, CTexture* texture) {
  const uint32_t first = static_cast<uint32_t>(batchVertices.size());
  for (int i = 0; i < 4; ++i) {
    // AddBatchVertex can grow the array and move it, so the reference is taken anew for each
    // corner.
    TLVertex& v = batchVertices[AddBatchVertex()];
    v.x = centre.x + dx[i];
    v.y = centre.y + dy[i];
    v.z = centre.z;
    v.rhw = centre.rhw;
    v.diffuse = diffuse;
    v.specular = specular;
    v.u0 = (i & 1) ? kUvHigh : kUvLow;
    v.v0 = i < 2 ? kUvLow : kUvHigh;
    v.u1 = v.v1 = 0.0f;
  }
  AddQuadRecord(first, depth, texture);
}

void CRenderContext::DrawOrientedSprite(const TVector& position, const TVector& axisA, const TVector& axisB,
                                        CTexture* texture, uint32_t colour) {
  DrawSpriteInCameraSpace(position, axisA, axisB, texture, kUvLow, kUvLow, kUvHigh, kUvHigh, colour);
}

// The position is in world space but the axes must already be in camera space; DrawSprite turns
// world axes first. It returns false before anything is appended, so a failed call leaves the
// batch as it was, which DrawStreakSprite relies on.
bool CRenderContext::DrawSpriteInCameraSpace(const TVector& position, const TVector& axisA, const TVector& axisB,
                                             CTexture* texture, float uStart, float vStart, float uEnd, float vEnd,
                                             uint32_t colour) {
  const TVector q = ToCameraSpace(position);
  // The negated comparison also rejects a NaN depth.
  if (!(proj.nearDistance <= q.x)) return false;
  const float height = HeightFactorAt(position.z);
  TVector corner[4];
  for (int i = 0; i < 4; ++i) {
    corner[i] = q + axisB * SignB(i) + axisA * SignA(i);
    if (!(proj.nearDistance < corner[i].x)) return false;
  }
  const uint32_t diffuse = ConvertColour(colour);
  const TVector span = axisA + axisB;
  // A rough size without a square root: axes (0, 2, 0) and (0, 0, 3) give 5. In perspective each
  // corner scales it by its own rhw, so the nearest corner asks for the most detail.
  const float extent = std::fabs(span.x) + std::fabs(span.y) + std::fabs(span.z);
  const uint32_t first = static_cast<uint32_t>(batchVertices.size());
  for (int i = 0; i < 4; ++i) {
    TLVertex& v = batchVertices[AddBatchVertex()];
    Project(corner[i], v.x, v.y, v.z, v.rhw);
    v.specular = FogSpecular(corner[i], height);
    v.diffuse = diffuse;
    v.u0 = (i & 1) ? uEnd : uStart;
    v.v0 = i < 2 ? vEnd : vStart;
    v.u1 = v.v1 = 0.0f;
    RequestTextureDetail(texture, extent * (proj.orthographic ? proj.orthoScale : proj.focal * v.rhw));
  }
  AddQuadRecord(first, q.x, texture);
  return true;
}

bool CRenderContext::DrawSprite(const TVector& position, const TVector& axisA, const TVector& axisB,
                                CTexture* texture, uint32_t colour, float uStart, float vStart, float uEnd,
                                float vEnd) {
  const COrientation& frame = currentCamera->frame;
  return DrawSpriteInCameraSpace(position, frame.InverseTransformVector(axisA), frame.InverseTransformVector(axisB),
                                 texture, uStart, vStart, uEnd, vEnd, colour);
}

// Stretches a sprite from the first point to the second, turned about its length to face the eye,
// and blends from colour1 to colour2 along it.
void CRenderContext::DrawStreakSprite(const TVector& p1In, const TVector& p2In, float halfWidth, CTexture* texture,
                                      uint32_t colour1, uint32_t colour2, float uStart, float vStart, float uEnd,
                                      float vEnd) {
  const TVector eye = currentCamera->frame.position;
  const TVector forward = currentCamera->frame.GetAxis(0);
  const float nearPlane = proj.nearDistance;
  // Taking halfWidth off the depth leaves room for the sprite's width, so that its corners and not
  // just its ends clear the near plane.
  const float d1 = forward.Dot(p1In - eye) - halfWidth;
  const float d2 = forward.Dot(p2In - eye) - halfWidth;
  if (d1 < nearPlane && d2 < nearPlane) return;
  TVector p1 = p1In, p2 = p2In;
  // At most one end is cut, because two ends that are too near have already returned; the depths
  // therefore differ and the divisor is not zero. With the plane at 1, d1 at -1 and d2 at 3 the
  // share is 2 / 4, and p1 moves halfway to p2.
  if (d1 < nearPlane) p1 = p1In + (p2In - p1In) * ((nearPlane - d1) / (d2 - d1));
  if (d2 < nearPlane) p2 = p2In + (p1In - p2In) * ((nearPlane - d2) / (d1 - d2));
  const TVector b = (p2 - p1) * 0.5f;
  const TVector centre = p1 + b;
  TVector side;
  (centre - eye).Cross(b, side);
  const TVector a = FastNormalize(side) * halfWidth;
  const size_t first = batchVertices.size();
  if (!DrawSprite(centre, a, b, texture, colour1, uStart, vStart, uEnd, vEnd)) return;
  const uint32_t far = ConvertColour(colour2);
  // SignB puts the first two corners on the +b side, the p2 end, so these get the second colour.
  // Had DrawSprite failed, this index would lie past the end of the batch, hence the return above.
  batchVertices[first].diffuse = far;
  batchVertices[first + 1].diffuse = far;
}

void CRenderContext::DrawWorldQuad(const TVector& c1, const TVector& c2, const TVector& c3, const TVector& c4,
                                   uint32_t colour, CTexture* texture) {
  // The corners arrive in order round the edge, so the last two are swapped into zigzag order.
  // That makes q[3] the corner c3, opposite c1, and its depth goes into the quad record.
  const TVector world[4] = {c1, c2, c4, c3};
  TVector q[4];
  float x[4], y[4], z[4], rhw[4];
  for (int i = 0; i < 4; ++i) {
    q[i] = ToCameraSpace(world[i]);
    if (!Project(q[i], x[i], y[i], z[i], rhw[i])) return;
  }
  const uint32_t specular = FogSpecular(q[0], HeightFactorAt(c1.z));
  if (texture != nullptr && texture->bitmap != nullptr) {
    RequestTextureDetail(texture, 2.0f * static_cast<float>(texture->bitmap->width));
  }
  const uint32_t diffuse = ConvertColour(colour);
  const uint32_t first = static_cast<uint32_t>(batchVertices.size());
  for (int i = 0; i < 4; ++i) {
    TLVertex& v = batchVertices[AddBatchVertex()];
    v.x = x[i];
    v.y = y[i];
    v.z = z[i];
    v.rhw = rhw[i];
    v.diffuse = diffuse;
    v.specular = specular;
    v.u0 = (i & 1) ? 1.0f : 0.0f;
    v.v0 = i < 2 ? 0.0f : 1.0f;
    v.u1 = v.v1 = 0.0f;
  }
  AddQuadRecord(first, q[3].x, texture);
}

void CRenderContext::DrawQuad(const TVector& c1, const TVector& c2, const TVector& c3, const TVector& c4,
                              uint32_t colour, bool twoSided, CTexture* texture, CTexture* secondTexture) {
  static const float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ++drawStamp;
  const TVector world[4] = {c1, c2, c3, c4};
  uint32_t cam[4];
  int behind = 0;
  for (int i = 0; i < 4; ++i) {
    cam[i] = AddCameraVertex();
    SetCameraVertex(cam[i], ToCameraSpace(world[i]), 0xFF000000u);
    const uint32_t tl = AddTLVertex();
    EmitTLVertex(tl, cam[i]);
    TLVertex& t = tlPointer[tl];
    t.diffuse = colour;
    t.u0 = t.u1 = kUv[i][0];
    t.v0 = t.v1 = kUv[i][1];
    if (cameraVertices[cam[i]].IsBehind()) ++behind;
  }
  if (behind == 4) return;
  auto triangle = [&](int a, int b, int c) {
    const int n = cameraVertices[cam[a]].IsBehind() + cameraVertices[cam[b]].IsBehind() +
                  cameraVertices[cam[c]].IsBehind();
    ClipTriangle(cam[a], cam[b], cam[c], n);
  };
  // The quad is split along the diagonal from corner 1 to corner 3; the back faces below repeat
  // the split with reversed winding.
  triangle(0, 1, 3);
  triangle(1, 2, 3);
  if (twoSided) {
    triangle(0, 3, 1);
    triangle(1, 3, 2);
  }
  if (texture != nullptr) {
    float size = (c1 - c3).FastLength() * textureRequestScale;
    if (!proj.orthographic) size *= NearestPendingRhw();
    RequestTextureDetail(texture, size);
  }
  SubmitTriangles(texture, secondTexture);
}

// The four factors turn or stretch the offsets about (x, y); 1, 0, 0, 1 leaves them unchanged.
// Half the bitmap's width sets both directions, so the image starts out square: width 64 at scale
// 2 gives s = 64, a side of 128.
void CRenderContext::DrawScreenImage(float x, float y, CTexture* texture, float scale, float m0, float m1, float m2,
                                     float m3) {
  if (texture == nullptr || texture->bitmap == nullptr) return;
  const float s = static_cast<float>(texture->bitmap->width / 2) * scale;
  RequestTextureDetail(texture, 2.0f * s);
  const uint32_t first = static_cast<uint32_t>(batchVertices.size());
  for (int i = 0; i < 4; ++i) {
    const float dx = (i & 1) ? s : -s;
    const float dy = i < 2 ? -s : s;
    TLVertex& v = batchVertices[AddBatchVertex()];
    v.x = x + m0 * dx + m2 * dy;
    v.y = y + m1 * dx + m3 * dy;
    v.z = 0.0f;
    v.rhw = proj.invNear;
    v.diffuse = 0xFFFFFFFFu;
    v.specular = 0xFF000000u;
    v.u0 = (i & 1) ? kUvHigh : kUvLow;
    v.v0 = i < 2 ? kUvHigh : kUvLow;
    v.u1 = v.v1 = 0.0f;
  }
  AddQuadRecord(first, currentCamera->nearPlane, texture);
}

void CRenderContext::DrawScreenPolygon(const ScreenPoint* points, CTexture* texture, uint32_t count) {
  if (points == nullptr || count == 0) return;
  ++drawStamp;
  const uint32_t base = tlVertexCount;
  float detail = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t tl = AddTLVertex();
    TLVertex& v = tlPointer[tl];
    v.x = points[i].x;
    v.y = points[i].y;
    v.z = 0.0f;
    v.rhw = proj.invNear;
    v.specular = 0xFF000000u;
    v.diffuse = points[i].colour;
    v.u0 = points[i].u;
    v.v0 = points[i].v;
    v.u1 = v.v1 = 0.0f;
    if (i == 0) continue;
    const ScreenPoint& a = points[i - 1];
    const ScreenPoint& b = points[i];
    const float texels = std::fabs(b.u - a.u) + std::fabs(b.v - a.v);
    // Pixels per unit of texture, taken from the most magnified edge: 200 pixels over 0.5 of the
    // texture give 400. An edge whose ends share coordinates would divide by zero and is passed
    // over.
    if (texels != 0.0f) detail = std::fmax(detail, (std::fabs(b.x - a.x) + std::fabs(b.y - a.y)) / texels);
  }
  RequestTextureDetail(texture, detail);
  const uint32_t last = count - 1;
  // The fan turns about the last point: four points give the triangles 3, 1, 2 and 3, 0, 1. This
  // fills a convex outline, and fewer than three points give no triangle.
  for (uint32_t k = 2; k <= last; ++k) {
    const uint32_t t = AddTriangle();
    indices[3 * t] = static_cast<uint16_t>(base + last);
    indices[3 * t + 1] = static_cast<uint16_t>(base + last - k);
    indices[3 * t + 2] = static_cast<uint16_t>(base + last - k + 1);
  }
  SubmitTriangles(texture, nullptr);
}
