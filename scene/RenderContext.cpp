/*
 * Turns object geometry into screen triangles and passes them to the active rasterizer. BeginScene
 * picks the rasterizer and derives the projection and view matrix from the camera; SetWorldMatrix
 * then builds the object-to-camera matrix that TransformVertex uses. Camera vertices are copied to
 * TL vertices, ClipTriangle cuts triangles at the near plane, and SubmitTriangles draws the
 * pending arrays or DeferTriangles moves them to the depth-sorted batch. The pending counts and
 * scratch arrays are shared by these steps, so one set of triangles must be submitted or deferred
 * before another with different textures is started.
 */
#include "scene/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "render/CachedTexture.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/FogState.h"
#include "scene/SceneDeviceServices.h"
#include "scene/lighting/EnvironmentContext.h"

namespace {
constexpr float kBehindScreenZ = 1.17549435e-38f;  // the smallest positive normal float

// The count is the length in use; the array itself only grows, so a reused slot still holds its
// old contents. With 3 items per entry an empty array grows to 3, then 9, then 21 elements. Growth
// can move the storage, so pointers into it must be taken again.
template <typename T>
uint32_t Grow(std::vector<T>& array, uint32_t& count, uint32_t perItem) {
  const uint32_t index = count;
  if (static_cast<size_t>(count + 1) * perItem > array.size()) {
    array.resize((2 * static_cast<size_t>(count) + 1) * perItem);
  }
  ++count;
  return index;
}

int ClampByte(int v) { return std::clamp(v, 0, 255); }
}  // namespace

CRenderContext::CRenderContext() : relightScale(1.0f / (relightFarSize - relightNearSize)) {
  tlVertices.resize(256);
  PointTLAtScratch();
}

CRenderContext::~CRenderContext() {
  // The device services were built on this context, so they go while its other members still
  // exist.
  deviceServices_.reset();
  ownCamera.FreeFrustum();
}

// Must run again whenever the scratch arrays may have moved or the pointers were aimed elsewhere,
// as drawing a sorted quad does.
void CRenderContext::PointTLAtScratch() {
  tlPointer = tlVertices.data();
  indexPointer = indices.data();
}

uint32_t CRenderContext::ConvertColour(uint32_t colour) {
  uint32_t (*hook)(uint32_t) = GetLightingModulation().vertexColourHook;
  return hook != nullptr ? hook(colour) : colour;
}

// ---------------------------------------------------------------- service view

void CRenderContext::AttachRasterizer(std::unique_ptr<RasterizerService> rasterizer) {
  rasterizerService_ = std::move(rasterizer);
}

std::unique_ptr<RasterizerService> CRenderContext::DetachRasterizer() { return std::move(rasterizerService_); }

// ---------------------------------------------------------------- binding

void CRenderContext::ConnectDeviceServices(CRasterizerInterface* rasterizer) {
  // The old services go before new ones are made, so two sets never exist at once. A null
  // rasterizer, or one that is not a CD3DRasterizer, leaves none.
  deviceServices_.reset();
  auto* device = dynamic_cast<CD3DRasterizer*>(rasterizer);
  if (device != nullptr && AreDeviceMeshesInstalled()) deviceServices_ = std::make_unique<CSceneDeviceServices>(*this, *device);
}

bool CRenderContext::AttachRasterizer(CRasterizerInterface* rasterizer, CEnvironmentContext* environment) {
  ConnectDeviceServices(rasterizer);
  defaultRasterizer = activeRasterizer = rasterizer;
  sceneEnvironment = environment;
  // Bit 0 is the one SetDeferTranslucent switches, so deferring starts out on.
  renderFlags = 1;
  if (rasterizer != nullptr) {
    rasterizer->SetEnvironment(environment);
    rasterizer->BeginFrame();
    rasterizer->EndFrame();
    // Comes after activeRasterizer is set, because the viewport size is read from its surface.
    SetCamera(&ownCamera, nullptr);
  }
  return true;
}

void CRenderContext::SetRasterizer(CRasterizerInterface* rasterizer) {
  if (rasterizer == nullptr) deviceServices_.reset();
  // A replacement is taken only while a rasterizer is active; the first one has to come through
  // AttachRasterizer.
  if (activeRasterizer == nullptr) return;
  defaultRasterizer = activeRasterizer = rasterizer;
  if (rasterizer != nullptr) rasterizer->SetEnvironment(sceneEnvironment);
}

void CRenderContext::SetEnvironment(CEnvironmentContext* environment) {
  sceneEnvironment = environment;
  if (activeRasterizer != nullptr) activeRasterizer->SetEnvironment(environment);
}

void CRenderContext::SetFogState(FogState* fog) {
  // The fog pointer is kept in the environment, so without one the call has no effect. The
  // environment is sent to the rasterizer again after the change.
  if (sceneEnvironment == nullptr) return;
  sceneEnvironment->fogState = fog;
  if (activeRasterizer != nullptr) activeRasterizer->SetEnvironment(sceneEnvironment);
}

FogState* CRenderContext::GetFogState() const {
  return sceneEnvironment != nullptr ? sceneEnvironment->fogState : nullptr;
}

// ---------------------------------------------------------------- camera and frame

void CRenderContext::SetCamera(const TCamera* camera, const float* viewport) {
  if (camera != nullptr && camera != &ownCamera) ownCamera = *camera;
  if (viewport != nullptr) {
    // The six values are left, top, minimum depth, right, bottom and maximum depth. Without a
    // viewport, a 640 by 480 surface gives 0, 0, 0, 640, 480, 1; without surface information the
    // size falls back to 1 by 1.
    std::copy(viewport, viewport + 6, viewportRect);
  } else {
    const LockedSurfaceInfo* info = activeRasterizer != nullptr ? activeRasterizer->GetLockedSurfaceInfo() : nullptr;
    const float w = info != nullptr ? static_cast<float>(info->width) : 1.0f;
    const float h = info != nullptr ? static_cast<float>(info->height) : 1.0f;
    const float whole[6] = {0.0f, 0.0f, 0.0f, w, h, 1.0f};
    std::copy(whole, whole + 6, viewportRect);
  }
  ComputeProjection();
  if (activeRasterizer != nullptr) activeRasterizer->SetCamera(currentCamera, viewportRect);
}

// Zero divisors yield a scale of 0 instead of infinity. Only the scale of the current projection
// kind is refreshed, focal or orthoScale, so a reader must check orthographic first.
void CRenderContext::ComputeProjection() {
  const TCamera& cam = *currentCamera;
  ProjectionConstants& p = proj;
  p.left = viewportRect[0];
  p.top = viewportRect[1];
  p.minDepth = viewportRect[2];
  p.width = viewportRect[3] - viewportRect[0];
  p.height = viewportRect[4] - viewportRect[1];
  // The longer side sets the scale for both axes, which keeps pixels square. At 640 by 480 this is
  // 320, and a tanHalfFov of 1 makes focal 320 too.
  p.halfSize = 0.5f * std::max(p.width, p.height);
  p.centreX = 0.5f * p.width;
  p.centreY = 0.5f * p.height;
  p.farDistance = cam.farPlane;
  p.nearDistance = cam.nearPlane;
  p.invFar = cam.farPlane != 0.0f ? 1.0f / cam.farPlane : 0.0f;
  p.invNear = cam.nearPlane != 0.0f ? 1.0f / cam.nearPlane : 0.0f;
  const float span = cam.farPlane - cam.nearPlane;
  p.depthScale = span != 0.0f ? (viewportRect[5] - viewportRect[2]) / span : 0.0f;
  p.nearTimesFar = cam.nearPlane * cam.farPlane;
  p.orthographic = cam.orthographic != 0;
  if (p.orthographic) {
    p.orthoScale = cam.orthoWidth != 0.0f ? 2.0f * p.halfSize / cam.orthoWidth : 0.0f;
    p.nearScale = p.orthoScale;
    textureRequestScale = 2.0f * p.orthoScale;
  } else {
    p.focal = cam.tanHalfFov != 0.0f ? p.halfSize / cam.tanHalfFov : 0.0f;
    // Pixels per unit exactly on the near plane, which lets MakeClipVertex project without a
    // divide.
    p.nearScale = p.focal * p.invNear;
    textureRequestScale = 2.0f * p.focal;
  }
  // SetWorldMatrix multiplies by this matrix, so an object's world matrix has to be set again
  // after a camera change.
  viewMatrix = cam.frame.GetInverseMatrix4();
}

// The given rasterizer serves this scene only; EndScene goes back to the default. It is chosen
// before SetCamera, which reads its surface and sends it the camera. Returns false when there is
// no rasterizer.
bool CRenderContext::BeginScene(const float* viewport, CRasterizerInterface* rasterizer, bool /*drawing*/) {
  inScene = 1;
  activeRasterizer = rasterizer != nullptr ? rasterizer : defaultRasterizer;
  SetCamera(currentCamera, viewport);
  ++passKey;
  if (activeRasterizer != nullptr) {
    activeRasterizer->EnableBackfaceCulling(true);
    activeRasterizer->EnableDepthTest(true, false);
    activeRasterizer->EnableDepthWrite(true);
    activeRasterizer->SetEnvironment(sceneEnvironment);
  }
  cameraVertexCount = 0;
  // Records left from an earlier scene are dropped here, undrawn.
  ResetBatch();
  ++drawStamp;
  triangleCount = 0;
  tlVertexCount = 0;
  if (FogState* fog = GetFogState()) {
    fog->UpdateForCamera(*currentCamera);
    if (activeRasterizer != nullptr) activeRasterizer->SetFogColour(fog->GetColour());
  }
  return activeRasterizer != nullptr ? activeRasterizer->BeginFrame() : false;
}

// Does not draw the sorted batch, so Flush has to be called before it.
bool CRenderContext::EndScene() {
  ++frameCounter;
  inScene = 0;
  if (activeRasterizer != nullptr) activeRasterizer->EndFrame();
  activeRasterizer = defaultRasterizer;
  return true;
}

void CRenderContext::Clear(bool clearDepth, bool clearColour, uint32_t colour) {
  if (activeRasterizer != nullptr) activeRasterizer->Clear(clearDepth, clearColour, colour);
}

// Needs the view matrix of the current camera. The camera's position and forward axis are also
// brought into object space, so they can be compared with untransformed object points.
void CRenderContext::SetWorldMatrix(const TMatrix4& world) {
  ++drawStamp;
  objectStamp = drawStamp;
  objectLightsReady = 0;
  world.Multiply(viewMatrix, objectMatrix);
  COrientation frame;
  frame.FromMatrix4(world);
  cameraPosInObject = frame.InverseTransformPoint(currentCamera->frame.position);
  cameraFwdInObject = frame.InverseTransformVector(currentCamera->frame.GetAxis(0));
}

void CRenderContext::SetDeferTranslucent(bool on) {
  renderFlags = on ? (renderFlags | 1u) : (renderFlags & ~1u);
}

// Gives a size in pixels. With focal 320, a size of 2 at distance 10 covers 64 pixels. The
// distance is to the point, not along the view axis, so turning the camera does not change the
// result; the floor of 0.1 keeps it finite at the camera itself.
float CRenderContext::ProjectedSize(const TVector& point, float size) const {
  if (proj.orthographic) return size * proj.orthoScale;
  const float d = (point - currentCamera->frame.position).FastLength();
  return size * proj.focal / std::max(d, 0.1f);
}

// ---------------------------------------------------------------- pipeline

uint32_t CRenderContext::AddCameraVertex() { return Grow(cameraVertices, cameraVertexCount, 1); }

// The index stays valid when the array grows, but a TLVertex pointer or reference held across this
// call may not.
uint32_t CRenderContext::AddTLVertex() {
  const uint32_t index = Grow(tlVertices, tlVertexCount, 1);
  tlPointer = tlVertices.data();
  return index;
}

// Returns a triangle number; its corners are at 3 times that number and the two places after it.
uint32_t CRenderContext::AddTriangle() {
  const uint32_t index = Grow(indices, triangleCount, 3);
  indexPointer = indices.data();
  return index;
}

TVector CRenderContext::ToCameraSpace(const TVector& world) const {
  return currentCamera->frame.InverseTransformPoint(world);
}

// In camera space x is depth, y points left and z up, hence the minus signs for screen axes that
// run right and down. With focal 320 and centre (320, 240), the point (10, 1, 2) lands on (288,
// 176). On failure the outputs are left untouched.
bool CRenderContext::Project(const TVector& q, float& x, float& y, float& z, float& rhw) const {
  // Written as a negation so that a depth that is not a number fails too. A point exactly on the
  // near plane counts as behind.
  if (!(proj.nearDistance < q.x)) return false;
  if (proj.orthographic) {
    x = proj.centreX - q.y * proj.orthoScale + proj.left;
    y = proj.centreY - q.z * proj.orthoScale + proj.top;
    z = (q.x - proj.nearDistance) * proj.depthScale + proj.minDepth;
    rhw = proj.invNear;
  } else {
    rhw = 1.0f / q.x;
    x = proj.centreX - q.y * rhw * proj.focal + proj.left;
    y = proj.centreY - q.z * rhw * proj.focal + proj.top;
    // Gives the minimum depth on the near plane and the maximum on the far one. With planes 1 and
    // 100 and a depth range of 0 to 1, a point at 2 already gets about 0.505, so precision gathers
    // near the camera.
    z = (proj.farDistance - rhw * proj.nearTimesFar) * proj.depthScale + proj.minDepth;
  }
  return true;
}

void CRenderContext::SetCameraVertex(uint32_t index, const TVector& point, uint32_t specular) {
  CameraVertex& v = cameraVertices[index];
  v.position = point;
  // Clears the link left by an earlier use of the slot, so ClipTriangle can tell that no TL vertex
  // exists yet.
  v.tlIndex = CameraVertex::kNoTLVertex;
  v.specular = specular;
  if (!Project(point, v.screenX, v.screenY, v.screenZ, v.rhw)) {
    // Points behind the near plane get marker values, not a usable screen position; clipping works
    // from the camera-space position stored above.
    v.screenX = v.screenY = 0.0f;
    v.screenZ = kBehindScreenZ;
    v.rhw = CameraVertex::kBehindRhw;
  }
}

float CRenderContext::HeightFactorAt(float worldZ) const {
  const FogState* fog = GetFogState();
  return fog != nullptr ? fog->HeightFactor(worldZ) : 1.0f;
}

uint32_t CRenderContext::FogSpecular(const TVector& cameraSpace, float heightFactor) const {
  const FogState* fog = GetFogState();
  const float value = fog != nullptr ? fog->VertexFog(cameraSpace, heightFactor) : 1.0f;
  // Fog goes into the top byte: 1.0 gives 0xFF000000, as does having no fog, and 0.5 gives
  // 0x7F000000. The factor is expected to lie between 0 and 1.
  return static_cast<uint32_t>(value * 255.0f) << 24;
}

// The object matrix leads straight to camera space, so the world height is never known here and
// the caller supplies the height factor.
void CRenderContext::TransformVertex(uint32_t index, const TVector& objectPoint, float heightFactor) {
  TVector4 out;
  TransformPoint4(objectPoint, objectMatrix, out);
  const TVector q(out.x, out.y, out.z);
  SetCameraVertex(index, q, FogSpecular(q, heightFactor));
}

// Fills only position and specular; texture coordinates and diffuse are left to the caller. The
// link stored at the end lets triangles that share the camera vertex reuse this TL vertex.
void CRenderContext::EmitTLVertex(uint32_t tlIndex, uint32_t cameraIndex) {
  CameraVertex& c = cameraVertices[cameraIndex];
  TLVertex& t = tlPointer[tlIndex];
  t.x = c.screenX;
  t.y = c.screenY;
  t.z = c.screenZ;
  t.rhw = c.rhw;
  t.specular = c.specular;
  c.tlIndex = tlIndex;
}

// Makes the vertex where the edge from a to b meets the near plane, t being the fraction of the
// way from a. Both ends must already have TL vertices, whose coordinates and colours are mixed.
// The position is mixed in camera space, because an end behind the plane has no real screen
// position.
void CRenderContext::MakeClipVertex(uint32_t tlIndex, uint32_t a, uint32_t b, float t) {
  const CameraVertex& va = cameraVertices[a];
  const CameraVertex& vb = cameraVertices[b];
  const TVector q = va.position + (vb.position - va.position) * t;
  TLVertex& v = tlPointer[tlIndex];
  v.x = proj.centreX - q.y * proj.nearScale + proj.left;
  v.y = proj.centreY - q.z * proj.nearScale + proj.top;
  v.z = proj.minDepth;
  v.rhw = proj.invNear;
  const TLVertex ta = tlPointer[va.tlIndex];
  const TLVertex tb = tlPointer[vb.tlIndex];
  v.u0 = ta.u0 + (tb.u0 - ta.u0) * t;
  v.v0 = ta.v0 + (tb.v0 - ta.v0) * t;
  v.u1 = ta.u1 + (tb.u1 - ta.u1) * t;
  v.v1 = ta.v1 + (tb.v1 - ta.v1) * t;
  v.diffuse = BlendColourToward(ta.diffuse, tb.diffuse, t);
  // Only the colour part is mixed; the fog byte is worked out afresh for the new point.
  const uint32_t rgb = BlendColourToward(ta.specular & 0xFFFFFFu, tb.specular & 0xFFFFFFu, t) & 0xFFFFFFu;
  const TVector world = currentCamera->frame.TransformPoint(q);
  v.specular = rgb | FogSpecular(q, HeightFactorAt(world.z));
}

// The last argument must equal the number of corners behind the near plane, since the searches
// below stop only at a matching corner. None leaves the triangle whole, one leaves a four-sided
// shape drawn as two triangles, two leave one triangle, and three draw nothing.
void CRenderContext::ClipTriangle(uint32_t k, uint32_t l, uint32_t m, int behind) {
  const uint32_t corner[3] = {k, l, m};
  // Clipped vertices interpolate the corners' TL vertices, so every corner
  // needs one (callers normally made them already, with their colours).
  for (uint32_t c : corner) {
    if (cameraVertices[c].tlIndex == CameraVertex::kNoTLVertex) {
      EmitTLVertex(AddTLVertex(), c);
    }
  }
  auto addTriangle = [&](uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t t = AddTriangle();
    // Indices are 16 bits wide, so TL vertex numbers have to stay below 65536 between submits.
    indices[3 * t] = static_cast<uint16_t>(a);
    indices[3 * t + 1] = static_cast<uint16_t>(b);
    indices[3 * t + 2] = static_cast<uint16_t>(c);
  };
  auto clipPoint = [&](uint32_t from, uint32_t to) {
    const float xf = cameraVertices[from].position.x;
    const float xt = cameraVertices[to].position.x;
    const uint32_t v = AddTLVertex();
    // With the near plane at 1, an edge from depth -1 to 3 is cut at 2 / 4 = 0.5. The ends lie on
    // different sides of the plane, so the divisor is not zero.
    MakeClipVertex(v, from, to, (proj.nearDistance - xf) / (xt - xf));
    return v;
  };
  const float nearX = proj.nearDistance;
  // Uses the same comparison as Project, so both agree about points on the plane.
  auto isBehind = [&](uint32_t c) { return !(nearX < cameraVertices[c].position.x); };
  switch (behind) {
    case 0: addTriangle(cameraVertices[k].tlIndex, cameraVertices[l].tlIndex, cameraVertices[m].tlIndex); break;
    case 1: {
      int i = 0;
      while (!isBehind(corner[i])) ++i;
      // Taking the corners in cyclic order from the odd one out keeps the original winding in the
      // new triangles.
      const uint32_t x = corner[i], y = corner[(i + 1) % 3], z = corner[(i + 2) % 3];
      const uint32_t p = clipPoint(x, y);
      const uint32_t q = clipPoint(x, z);
      addTriangle(cameraVertices[z].tlIndex, q, cameraVertices[y].tlIndex);
      addTriangle(cameraVertices[y].tlIndex, q, p);
      break;
    }
    case 2: {
      int i = 0;
      while (isBehind(corner[i])) ++i;
      const uint32_t x = corner[i], y = corner[(i + 1) % 3], z = corner[(i + 2) % 3];
      const uint32_t p = clipPoint(x, y);
      const uint32_t q = clipPoint(x, z);
      addTriangle(q, cameraVertices[x].tlIndex, p);
      break;
    }
    default: break;
  }
}

// The second texture is used only on the plain path. The counts are reset even if nothing was
// drawn, after which the tlIndex values in camera vertices refer to slots that will be reused.
void CRenderContext::SubmitTriangles(CTexture* texture, CTexture* secondTexture, int reflectionMap) {
  if (triangleCount > 0 && activeRasterizer != nullptr && reflectionMap != kDrawnPlain) {
    activeRasterizer->DrawReflectingTLTriangles(tlPointer, tlVertexCount, indexPointer, triangleCount, texture,
                                                reflectionMap, detailFactor);
  } else if (triangleCount > 0 && activeRasterizer != nullptr) {
    activeRasterizer->DrawTLTriangles(tlPointer, tlVertexCount, indexPointer, triangleCount, texture, secondTexture,
                                      detailFactor);
  }
  tlVertexCount = 0;
  triangleCount = 0;
}

// Copies every pending vertex and shifts the triangle indices by the old batch size: with 10
// vertices stored, triangle 0, 1, 2 becomes 10, 11, 12. The TL pointer must not aim into
// batchVertices, which can move as it grows.
void CRenderContext::DeferTriangles(CTexture* texture, CTexture* secondTexture, int reflectionMap) {
  const uint32_t base = static_cast<uint32_t>(batchVertices.size());
  for (uint32_t i = 0; i < tlVertexCount; ++i) batchVertices[AddBatchVertex()] = tlPointer[i];
  for (uint32_t t = 0; t < triangleCount; ++t) {
    const uint16_t* tri = indexPointer + 3 * t;
    const uint32_t r = AddSortRecord();
    SortRecord& record = sortRecords[r];
    record.kind = kSortTriangle;
    for (int c = 0; c < 3; ++c) record.vertex[c] = base + tri[c];
    record.texture = texture;
    record.secondTexture = secondTexture;
    record.reflectionMap = reflectionMap;
    const TLVertex& a = batchVertices[record.vertex[0]];
    const TLVertex& b = batchVertices[record.vertex[1]];
    const TLVertex& c = batchVertices[record.vertex[2]];
    // In perspective, rhw is 1 / depth, so corners at 10, 10 and 5 sort at about 7.5. In
    // orthographic mode rhw is the same for all corners, so screen depth is averaged instead.
    record.depth = proj.orthographic ? (a.z + b.z + c.z) * 0.3333f : 1.0f / ((a.rhw + b.rhw + c.rhw) * 0.3333f);
  }
  tlVertexCount = 0;
  triangleCount = 0;
}

// Pulls the pending vertices nearer, so it belongs between building and submitting them. In
// perspective the shift shrinks towards depth 1, where the values crowd together: with bias 0.1, a
// depth of 0.9 becomes 0.89.
void CRenderContext::ApplyDepthBias(float bias) {
  for (uint32_t i = 0; i < tlVertexCount; ++i) {
    TLVertex& v = tlPointer[i];
    v.z -= proj.orthographic ? bias * 0.01f : (1.0f - v.z) * bias;
  }
}

float CRenderContext::NearestPendingRhw() const {
  // The largest rhw is the nearest vertex; with nothing pending the far plane's value is returned.
  float best = proj.invFar;
  for (uint32_t i = 0; i < tlVertexCount; ++i) best = std::max(best, tlPointer[i].rhw);
  return best;
}

void CRenderContext::RequestTextureDetail(CTexture* texture, float pixels) {
  if (texture == nullptr || texture->bitmap == nullptr) return;
  // The device texture must exist before it can take a size request, so a missing one is uploaded
  // first. If there is still none, or it is of another type, the request is dropped.
  if (texture->bitmap->deviceTexture == nullptr && activeRasterizer != nullptr) activeRasterizer->UploadTexture(texture);
  if (auto* device = dynamic_cast<CDDTexture*>(texture->bitmap->deviceTexture)) device->RequestSize(pixels);
}

// Mixes all four bytes, alpha included, and clamps each, so t outside 0 to 1 cannot spill into the
// next byte. The step is cut towards zero: halfway from 10 to 15 gives 12, from 15 to 10 gives 13.
uint32_t BlendColourToward(uint32_t colour, uint32_t target, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int b = static_cast<int>((colour >> shift) & 0xFF);
    const int r = static_cast<int>((target >> shift) & 0xFF);
    out |= static_cast<uint32_t>(ClampByte(b + static_cast<int>((r - b) * t))) << shift;
  }
  return out;
}

TVector FastNormalize(const TVector& v) {
  const float l = v.FastLength();
  // A zero vector comes back as zero instead of dividing by zero.
  return v * (1.0f / (l == 0.0f ? 1.0f : l));
}
