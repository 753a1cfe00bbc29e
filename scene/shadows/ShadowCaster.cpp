/*
 * Keeps the shadow of one object under one light current. SetTarget binds the pair and resets the
 * comparison state. Update then builds a trial camera from light and object, compares it with the
 * stored camera and poses, and chooses between rendering the texture, projecting it and
 * recolouring the existing layers. RenderShadowTexture and ProjectShadow both read the stored
 * camera, and ProjectShadow also reads the stored colour, so Update stores these before calling
 * them.
 */
#include "scene/shadows/ShadowCaster.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/FogState.h"
#include "scene/PassSupport.h"
#include "scene/RenderContext.h"
#include "scene/lighting/Light.h"
#include "scene/shadows/ShadowManager.h"
#include "spatial/BoundedObject.h"

namespace {
constexpr uint32_t kShadowFlagsCleared = 0x1C0000u;
constexpr uint32_t kShadowFlagsSet = 0x230000u;  // clamped U and V, blend function 2
// A fraction of the shadow's width, not a world distance: Update divides movement by twice the
// scaled radius before comparing.
constexpr float kMoveThreshold = 0.01f;
constexpr float kPoseThreshold = 0.01f;
// Compared with a single matrix element. A turn about one axis changes some elements by roughly
// its sine, so 0.05 is passed at about three degrees.
constexpr float kRotationThreshold = 0.05f;
constexpr float kAnimationThreshold = 0.01f;

// Truncates instead of rounding, so 0.5 gives 127; values outside 0 to 1, such as a negative
// shadow colour, are clamped.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(std::trunc(v * 255.0f), 0.0f, 255.0f)); }

float ManhattanLength(const TVector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

float LargestRotationChange(const COrientation& a, const COrientation& b) {
  float largest = 0.0f;
  for (int k = 0; k < 9; ++k) largest = std::max(largest, std::fabs(a.matrix.m[k] - b.matrix.m[k]));
  return largest;
}

// Prefers the manager's active rasterizer and falls back to the global one. The result can still
// be null, which callers have to check.
CRasterizerInterface* RasterizerOf(const CShadowManager* manager) {
  CRenderContext* context = manager != nullptr ? manager->GetContext() : nullptr;
  CRasterizerInterface* rasterizer = context != nullptr ? context->GetActiveRasterizer() : nullptr;
  return rasterizer != nullptr ? rasterizer : GetRasterizer();
}
}  // namespace

CShadowCaster::CShadowCaster(CShadowManager* manager, uint32_t size, float weight)
    : intensity(weight), manager_(manager), texture_(std::make_unique<CTexture>()) {
  lastPose_.SetIdentity();
  relativePose_.SetIdentity();
  CRasterizerInterface* rasterizer = RasterizerOf(manager);
  const LockedSurfaceInfo surface = BackBufferLayout(rasterizer);
  // The texture takes the back buffer's pixel layout. If the bitmap still has no device texture
  // later, RenderShadowTexture uploads it before drawing.
  texture_->Create(nullptr, surface.bytesPerPixel, size, size, surface.redMask, surface.greenMask, surface.blueMask,
                   surface.alphaMask, kTextureNoStorage, "Shadow Texture", false);
  if (rasterizer != nullptr) {
    rasterizer->CreateCustomTexture(texture_->GetBitmap(), surface.format, size, size, 1, true, false, true, false);
  }
  texture_->flags = (texture_->flags & ~kShadowFlagsCleared) | kShadowFlagsSet;
  texture_->UpdateMaterialFlags();
  texture_->SetBlendMode(0x200, 0, 1, true);
}

CShadowCaster::~CShadowCaster() {
  CRasterizerInterface* rasterizer = RasterizerOf(manager_);
  if (rasterizer != nullptr && texture_ != nullptr && texture_->GetBitmap() != nullptr &&
      texture_->GetBitmap()->deviceTexture != nullptr) {
    // The device texture is released while texture_ still owns the bitmap that refers to it.
    rasterizer->ReleaseTexture(texture_.get());
  }
  layers_.clear();
  camera_.FreeFrustum();
}

uint32_t CShadowCaster::GetTextureSize() const {
  return texture_ != nullptr && texture_->GetBitmap() != nullptr ? texture_->GetBitmap()->width : 0;
}

void CShadowCaster::SetTarget(CBoundedObject* object, CLight* light) {
  target_ = object;
  light_ = light;
  mesh_ = object != nullptr ? object->Mesh : nullptr;
  // Zeroing both positions makes the next successful camera setup count as moved. Object and
  // camera lie one shadow width apart, so at least one of them is half a width or more from the
  // origin, far above the 0.01 threshold.
  camera_.frame.position = TVector();
  lastPose_.position = TVector();
  colour_ = 0xFF000000u;
  for (const auto& layer : layers_) layer->ReleaseGeometry();
  // Restarts the fade-in that ComputeShadowColour derives from this time.
  assignTime_ = SceneWorldTime();
  if (mesh_ != nullptr && mesh_->GetName() != nullptr) DebugPrintf("Shadows: a caster takes %s\n", mesh_->GetName());
}

void CShadowCaster::ApplyTexture(std::unique_ptr<CTexture> texture) {
  texture_ = std::move(texture);
  textureChanged_ = true;
  // The layers hold a plain pointer, and after an exchange the old texture belongs to another
  // caster, so they must be pointed at the new one.
  for (const auto& layer : layers_) layer->SetTexture(texture_.get());
}

void CShadowCaster::ExchangeTexture(CShadowCaster& other) {
  std::unique_ptr<CTexture> mine = std::move(texture_);
  ApplyTexture(std::move(other.texture_));
  other.ApplyTexture(std::move(mine));
}

// Places the camera two radii from the target, whatever the light's real distance; a point or spot
// light contributes only its direction. With radius 10 and depth factor 1, the eye is 20 away, the
// near plane at 10 and the far plane at 30, which just encloses the bounding sphere. A point or
// spot light must not sit exactly on the target, since there would be no direction to normalise.
bool CShadowCaster::SetupShadowCamera(TCamera& camera, CLight& light, const COrientation& target,
                                      float radius, float depthFactor) {
  const float s = 2.0f * radius;
  TVector eye;
  if (light.kind == kLightDirectional) {
    eye = target.position - light.GetWorld().GetAxis(0) * s;
  } else if (light.kind == kLightPoint || light.kind == kLightSpot) {
    const TVector v = FastNormalize(target.position - light.GetWorld().position);
    eye = target.position - v * s;
  } else {
    return false;
  }
  camera.SetOrthographic();
  camera.frame.position = eye;
  TVector up = target.GetAxis(2);
  camera.frame.LookAt(target.position, up);
  camera.SetFieldOfViewFromExtent(s, radius);
  camera.SetOrthoWidth(s);
  camera.nearPlane = std::max(s - radius, 0.01f);
  camera.farPlane = camera.nearPlane + 2.0f * radius * depthFactor;
  camera.SetAspect(1.0f);
  return true;
}

void CShadowCaster::ComputeShadowColour(uint8_t out[4]) const {
  CRenderContext* context = manager_ != nullptr ? manager_->GetContext() : nullptr;
  if (mesh_ == nullptr || light_ == nullptr || context == nullptr) {
    out[0] = out[1] = out[2] = 0;
    out[3] = 255;
    return;
  }
  // Grows from 0 at assignment to 1, so a new shadow does not pop in. At a fade rate of 0.5 it is
  // complete after two units of scene time.
  const float fadeIn = std::clamp((SceneWorldTime() - assignTime_) * manager_->fadeRate, 0.0f, 1.0f);
  const TVector k = CShadowManager::ShadowColour(mesh_, light_, intensity, context) * fadeIn;
  // Stored in blue, green, red order, so Update's packing puts x in bits 16 to 23. A colour of (1,
  // 0.5, 0) becomes 0xFFFF7F00.
  out[0] = ToByte(k.z);
  out[1] = ToByte(k.y);
  out[2] = ToByte(k.x);
  out[3] = 255;
}

// Compares with the last reported state, not the last call, so slow playback adds up: with steps
// of 0.004 the third call reports a change. A finished one-shot sequence reports none, which lets
// its shadow rest. The call updates the stored state, and mesh_ must not be null.
bool CShadowCaster::AnimationAdvanced() {
  const XFormOperandStack& stack = mesh_->OperandStack();
  const AnimSequence* sequence = stack.GetCurrentSequence();
  const float time = stack.GetCurrentTime();
  bool changed = sequence != lastSequence_;
  if (!changed && sequence != nullptr && std::fabs(time - lastTime_) > kAnimationThreshold) {
    const bool once = sequence->loopMode == AnimSequence::kOnce || sequence->loopMode == AnimSequence::kOnceBackwards;
    changed = !(once && stack.IsSequenceFinished());
  }
  if (changed) {
    lastSequence_ = sequence;
    lastTime_ = time;
  }
  return changed;
}

void CShadowCaster::Update() {
  if (mesh_ == nullptr || light_ == nullptr || mesh_->GetMesh() == nullptr) return;
  uint8_t bytes[4];
  ComputeShadowColour(bytes);
  const uint32_t newColour = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  const bool colourChanged = newColour != colour_;

  mesh_->UpdateWorld();
  const COrientation pose = mesh_->GetWorld();
  const float r = mesh_->GetMesh()->GetRadius();
  const TVector toLight = light_->GetWorld().position - pose.position;
  // Without a distance to the light there is no direction, and a zero radius would make the
  // division below fail. The negated test also rejects a NaN radius.
  if ((toLight.x == 0.0f && toLight.y == 0.0f && toLight.z == 0.0f) || !(r > 0.0f)) return;
  const float scaled = mesh_->GetWorldScale() * r;
  TCamera local;
  if (!SetupShadowCamera(local, *light_, pose, scaled, mesh_->GetShadowState().depthFactor)) return;
  // Converts distances into fractions of the shadow's width: with a scaled radius of 50, a shift
  // of 2 units gives 0.02 and counts as moved.
  const float inv = 1.0f / (2.0f * scaled);
  const bool moved = ManhattanLength(lastPose_.position - pose.position) * inv > kMoveThreshold ||
                     ManhattanLength(camera_.frame.position - local.frame.position) * inv > kMoveThreshold;

  COrientation relative;
  // The object as the light's camera sees it. An object that only translates under a directional
  // light keeps this pose, so its texture can be reused while the projection moves.
  local.frame.ToLocal(pose, relative);
  const float posChange = (relative.position - relativePose_.position).FastLength() * local.tanHalfFov;
  const float rotChange = LargestRotationChange(relative, relativePose_);
  // Called outside the condition below, where short-circuiting could skip it and leave the stored
  // sequence and time stale.
  const bool animChanged = AnimationAdvanced();
  bool needsRender = posChange > kPoseThreshold || textureChanged_ || rotChange > kRotationThreshold || animChanged;
  // Must come before rendering and projecting, so that both use the same camera.
  if (moved) camera_ = local;
  // The pose kept is the one the texture shows, so a caster that moved renders
  // once and then rests until its object changes again.
  if (needsRender) relativePose_ = relative;

  CRasterizerInterface* rasterizer = RasterizerOf(manager_);
  const bool lost = rasterizer != nullptr && rasterizer->GetTextureState(texture_->GetBitmap()) == 1;
  // An override texture replaces the rendered silhouette, so nothing is rendered. textureChanged_
  // then stays set and forces a render once the override is gone.
  if (mesh_->GetShadowState().overrideTexture == nullptr && (lost || needsRender)) {
    lastPose_ = pose;
    RenderShadowTexture();
    textureChanged_ = false;
  }
  if (!moved) {
    if (colourChanged) {
      UpdateLayerColours(newColour);
      colour_ = newColour;
    }
  } else {
    // ProjectShadow writes colour_ into the layers it builds, so the new value has to be in place
    // first.
    colour_ = newColour;
    ProjectShadow();
  }
  local.FreeFrustum();
}

// Interrupts a running scene, draws the mesh into the texture through camera_, then restores
// camera, viewport, fog and render target and reopens the scene. The scene is reopened even if the
// render target was refused.
CTexture* CShadowCaster::RenderShadowTexture() {
  CRenderContext* context = manager_ != nullptr ? manager_->GetContext() : nullptr;
  CRasterizerInterface* rasterizer = RasterizerOf(manager_);
  if (mesh_ == nullptr || context == nullptr || rasterizer == nullptr) return nullptr;
  mesh_->GetShadowState().refresh = false;
  if (texture_->GetBitmap() != nullptr && texture_->GetBitmap()->deviceTexture == nullptr) {
    DebugPrintf("Loading Device Texture for Shadow...\n");
    rasterizer->UploadTexture(texture_.get());
  }
  const bool wasInScene = context->inScene != 0;
  float viewport[6];
  // Copied out because the nested pass sets its own viewport on the context.
  std::copy(context->viewportRect, context->viewportRect + 6, viewport);
  // The scene restarts with an empty batch: what it deferred is drawn first.
  if (wasInScene) {
    context->Flush();
    context->EndScene();
  }
  CTexture* result = nullptr;
  if (rasterizer->SetRenderTarget(texture_.get(), 0, -1, true)) {
    const TCamera saved = context->GetCamera();
    FogState* savedFog = context->GetFogState();
    // Constant white fog with almost no visibility turns the mesh flat white whatever its
    // materials, against the black clear colour.
    FogState white;
    FogSettings settings;
    settings.constantFog = true;
    settings.zeroVisibilityDistance = 0.01f;
    settings.insideFogColor = settings.outsideFogColor = 0xFFFFFFFFu;
    white.Set(settings);
    context->SetFogState(&white);
    context->SetCamera(&camera_, nullptr);
    if (context->BeginScene(nullptr, rasterizer)) {
      context->Clear(true, true, 0xFF000000u);
      mesh_->SetShadowPass(true, true);
      context->DrawMesh(mesh_);
      // Draws what the batch deferred while the mesh is still in its shadow pass and the white fog
      // is in force.
      context->Flush();
      mesh_->SetShadowPass(false, true);
      context->EndScene();
      ++renderCount_;
    }
    context->SetCamera(&saved, viewport);
    // The temporary fog is a local, so the context must drop its pointer before this block ends.
    context->SetFogState(savedFog);
    rasterizer->SetRenderTarget(nullptr, 0, -1, true);
    result = texture_.get();
  }
  if (wasInScene) context->BeginScene(viewport, rasterizer);
  return result;
}

void CShadowCaster::ProjectShadow() {
  CSpacialHeirarchy* spatial = manager_ != nullptr ? manager_->GetSpatial() : nullptr;
  if (spatial == nullptr || mesh_ == nullptr) return;
  // The frustum is needed just for this projection; it is built from the current camera and freed
  // again below.
  camera_.BuildFrustum(false);
  camera_.UpdateViewProjection();
  CTexture* used = mesh_->GetShadowState().overrideTexture;
  if (used == nullptr) used = texture_.get();
  CMeshLayer::ProjectOntoInstances(camera_, *spatial, kShadowReceiverMask, used, colour_, 0xFF000000u, 1.0f,
                                   &layers_, false, mesh_->GetRootInstance());
  camera_.FreeFrustum();
}

// Recomputes colours from the depth kept in each vertex, leaving geometry alone. The masked colour
// is opaque black, the same second colour ProjectShadow passes. colour_ is left for the caller to
// update.
void CShadowCaster::UpdateLayerColours(uint32_t colour) {
  for (const auto& layer : layers_) {
    for (LayerVertex& vertex : layer->GetVertices()) {
      vertex.colour = BlendLayerColour(colour, colour & 0xFF000000u, vertex.depth);
    }
  }
}
