/*
 * Renders the live scene into cube maps for reflective mesh nodes and into one flat texture shared
 * by the refractive ones. Init has to come first, since CreateMapTextures needs its context;
 * Update then refreshes the shared cube, the refraction texture and the reflectors' own cubes.
 * Reflectors and map slots refer to each other by index, with -1 for none, so both sides must
 * change together. The cube passes borrow the context's current camera and the render target, and
 * put both back when they finish.
 */
#include "scene/ReflectionManager.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

#include "framework/ByteReader.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/PassSupport.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "spatial/Octree.h"
#include "spatial/Polyhedron.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/SpatialServices.h"
#include "spatial/VisibilityCondition.h"

namespace {
constexpr uint32_t kGlowBlendFlags = 0x100000u;  // source alpha over one, no fog
constexpr uint32_t kRefractionFlags = 0xC0000u;
constexpr uint32_t kMapFrames = 6;
constexpr uint32_t kLightContextMask = 1024;
constexpr uint32_t kAroundMask = 0x200;
constexpr uint32_t kRefractionQueryMask = 0x80000200u;
// Lights are drawn this far from the cube's centre whatever their real distance. It has to stay
// beyond the cube camera's near plane of 1.
constexpr float kBlobDistance = 10.0f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;

constexpr int kKeyShift = 0x10;
constexpr int kKeyControl = 0x11;

// Keys held together while engine debugging is on (the spatial key hook
// answers no otherwise).
bool DebugKeysHeld(std::initializer_list<int> keys) {
  for (int key : keys) {
    if (!IsSpatialDebugKeyDown(key)) return false;
  }
  return true;
}

// Clamped before the cast, as light colours may exceed 1: 0.5 gives 127, 1.7 gives 255 and
// negative values give 0.
uint8_t ChannelByte(float v) { return static_cast<uint8_t>(std::clamp(std::trunc(v * 255.0f), 0.0f, 255.0f)); }

// Restores the camera the passes replaced; a frustum it had is rebuilt for it,
// so nobody culls against the last cube face afterwards.
class CSavedCamera {
 public:
  // Must be constructed before a pass first overwrites the current camera, because it copies the
  // camera and notes its frustum at that moment.
  explicit CSavedCamera(CRenderContext& context)
      : context_(context), saved_(context.GetCamera()), hadFrustum_(context.currentCamera->frustum != nullptr) {}
  ~CSavedCamera() {
    *context_.currentCamera = saved_;
    // The camera is assigned first since the frustum is built from it. One that came without a
    // frustum leaves without one, which matters because InsideView, UpdateReflector and
    // RenderRefraction test that pointer for null.
    if (hadFrustum_) {
      context_.currentCamera->BuildFrustum(false);
    } else {
      context_.currentCamera->FreeFrustum();
    }
  }
  // A copy would restore the camera a second time, possibly in the middle of another pass.
  CSavedCamera(const CSavedCamera&) = delete;
  CSavedCamera& operator=(const CSavedCamera&) = delete;
  const TCamera& Get() const { return saved_; }

 private:
  CRenderContext& context_;
  TCamera saved_;
  bool hadFrustum_;
};
}  // namespace

namespace {
// The manager initialised last. It is not owned here.
CReflectionManager* g_currentReflectionManager = nullptr;
}  // namespace

CReflectionManager::CReflectionManager() = default;

CReflectionManager::~CReflectionManager() {
  // Clears the pointer only if it is still this manager, so destroying an older one does not
  // unregister its successor.
  if (g_currentReflectionManager == this) g_currentReflectionManager = nullptr;
}

CReflectionManager* CReflectionManager::GetCurrent() { return g_currentReflectionManager; }

// Returns the cube texture to use for an instance, or -1 when there is no instance, no manager or
// no map for it yet.
int ReflectionMapOf(const CMeshInstance* instance) {
  const CReflectionManager* manager = CReflectionManager::GetCurrent();
  if (instance == nullptr || manager == nullptr) return -1;
  return manager->GetMapTextureIndex(instance->GetReflectionIndex());
}

// The context, octree and glow texture are kept as plain pointers and not freed by the destructor,
// so they must outlive the manager's use of them.
void CReflectionManager::Init(CRenderContext* context, CSpacialHeirarchy* octree, CTexture* glowTexture) {
  context_ = context;
  octree_ = octree;
  glowTexture_ = glowTexture;
  if (glowTexture_ != nullptr) {
    glowTexture_->flags |= kGlowBlendFlags;
    glowTexture_->UpdateMaterialFlags();
  }
  lighting_ = std::make_unique<LightingContext>();
  g_currentReflectionManager = this;
}

void CReflectionManager::CreateMapTextures(uint32_t count) {
  // The slots are about to be discarded, so the reflectors' indices into them must go first. This
  // happens before the rasterizer check, so the two lists agree even when no textures can be made.
  for (Reflector& reflector : reflectors_) reflector.slot = -1;
  slots_.clear();
  CRasterizerInterface* rasterizer = context_ != nullptr ? context_->GetActiveRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  const uint32_t format = BackBufferLayout(rasterizer).format;
  auto newCube = [&] {
    return rasterizer->CreateCustomTexture(nullptr, format, kMapSize, kMapSize, 1, true, false, false, true);
  };
  envMapIndex_ = newCube();
  // The shared cube comes on top of count, and slot 0 is not assigned to a reflector: a count of 4
  // creates five cubes and serves three reflectors.
  for (uint32_t i = 0; i < count; ++i) {
    MapSlot slot;
    slot.texture = newCube();
    slots_.push_back(slot);
  }
}

// The returned index is what GetMapTextureIndex expects back. It stays valid because
// ForgetInstance blanks entries in place instead of erasing them.
int CReflectionManager::AddReflectiveInstance(CMeshInstance* instance, uint32_t node) {
  Reflector reflector;
  reflector.instance = instance;
  reflector.node = node;
  reflectors_.push_back(reflector);
  return static_cast<int>(reflectors_.size()) - 1;
}

void CReflectionManager::AddRefractiveInstance(CMeshInstance* instance, uint32_t node) {
  Refractor refractor;
  refractor.instance = instance;
  refractor.node = node;
  refractors_.push_back(refractor);
  // One refraction texture serves all refractors, so only the first registration goes on to create
  // it.
  if (refractionTexture_ != nullptr) return;
  CRasterizerInterface* rasterizer = context_ != nullptr ? context_->GetActiveRasterizer() : nullptr;
  const LockedSurfaceInfo surface = BackBufferLayout(rasterizer);
  refractionTexture_ = std::make_unique<CTexture>();
  refractionTexture_->Create(nullptr, surface.bytesPerPixel, kRefractionSize, kRefractionSize, surface.redMask,
                             surface.greenMask, surface.blueMask, surface.alphaMask, kTextureNoStorage,
                             "Refraction Texture", false);
  refractionTexture_->SetBlendMode(256, 0, 0, true);
  refractionTexture_->flags |= kRefractionFlags;
  refractionTexture_->UpdateMaterialFlags();
  if (rasterizer != nullptr) {
    rasterizer->CreateCustomTexture(refractionTexture_->GetBitmap(), surface.format, kRefractionSize,
                                    kRefractionSize, 1, true, false, false, false);
  }
}

// Only marks the reflectors. The drawing happens in UpdateReflector, and one that is skipped as
// out of view keeps its mark until it is drawn.
void CReflectionManager::InvalidateMaps() {
  for (Reflector& reflector : reflectors_) reflector.dirty = 1;
}

// Has to be called before a registered instance is destroyed, as Update follows the stored
// pointers. The loops do not stop at the first match because one instance may be registered for
// several nodes.
void CReflectionManager::ForgetInstance(const CMeshInstance* instance) {
  for (Reflector& reflector : reflectors_) {
    if (reflector.instance != instance) continue;
    reflector.instance = nullptr;
    // Frees the slot for another reflector. Without this it would stay taken, since
    // UpdateReflector claims only slots whose owner is -1.
    if (reflector.slot >= 0) slots_[static_cast<size_t>(reflector.slot)].owner = -1;
    reflector.slot = -1;
  }
  for (Refractor& refractor : refractors_) {
    if (refractor.instance == instance) refractor.instance = nullptr;
  }
}

int CReflectionManager::GetMapTextureIndex(int reflector) const {
  // Two different answers: an index outside the list gets the shared cube, while a registered
  // reflector without a slot gets -1.
  if (reflector < 0 || static_cast<size_t>(reflector) >= reflectors_.size()) return envMapIndex_;
  const int slot = reflectors_[static_cast<size_t>(reflector)].slot;
  return slot < 0 ? -1 : slots_[static_cast<size_t>(slot)].texture;
}

COrientation CReflectionManager::CubeFaceOrientation(int face) {
  // Each row holds a forward axis, then an up axis. The faces run +X, -X, +Y, -Y, +Z, -Z, the
  // numbering passed to SetRenderTarget. Faces 2 and 3 look along Y, so they need a Z axis as up.
  static const float kAxes[6][6] = {{1, 0, 0, 0, 1, 0},  {-1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, -1},
                                    {0, -1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0},  {0, 0, -1, 0, 1, 0}};
  COrientation frame;
  frame.matrix.SetValues(0, 0, 0, 0, 0, 0, 0, 0, 0);
  // A face outside 0 to 5 returns the all-zero matrix set above.
  if (face < 0 || face > 5) return frame;
  const TVector forward(kAxes[face][0], kAxes[face][1], kAxes[face][2]);
  const TVector up(kAxes[face][3], kAxes[face][4], kAxes[face][5]);
  TVector left;
  forward.Cross(up, left);
  frame.matrix.SetValues(forward.x, forward.y, forward.z, left.x, left.y, left.z, up.x, up.y, up.z);
  return frame;
}

// Reads six floats, minimum then maximum, from a box volume node and moves them to the node's
// world position. Both outputs are written only after the checks, so on failure the caller's
// earlier values remain.
bool CReflectionManager::NodeWorldBox(CMeshInstance& instance, uint32_t node, TBox& box, TVector& position) {
  const MeshData* mesh = instance.GetMesh();
  const MeshNode* data = mesh != nullptr ? mesh->GetNode(node) : nullptr;
  if (data == nullptr || data->type != kNodeBoxVolume) return false;
  ByteReader reader(data->Data(), data->DataSize());
  float limits[6];
  for (float& value : limits) value = reader.F32();
  // One check after the loop covers all six reads, so a record that is too short is rejected as a
  // whole.
  if (!reader.Ok()) return false;
  instance.GetNodeWorldPosition(node, position);
  box.min = TVector(limits[0], limits[1], limits[2]);
  box.max = TVector(limits[3], limits[4], limits[5]);
  box.Translate(position);
  return true;
}

bool CReflectionManager::InsideView(const TBox& box) const {
  CPolyhedron* frustum = context_->currentCamera->frustum;
  // A camera without a frustum counts everything as visible; -1 is the answer for a box outside.
  return frustum == nullptr || frustum->ClassifyBox(box, false, nullptr) != -1;
}

TCamera CReflectionManager::MakeCubeCamera(const TVector& position) const {
  TCamera cube;
  cube.SetPerspective();
  // This is 90 degrees. With an aspect of 1, six such views meet at their edges and cover every
  // direction once.
  cube.SetFieldOfView(1.5707964f);
  cube.SetAspect(1.0f);
  cube.nearPlane = 1.0f;
  // Taken from the context's current camera, so the cube camera has to be made before the first
  // face replaces that camera.
  cube.farPlane = context_->GetCamera().farPlane;
  cube.frame.position = position;
  return cube;
}

void CReflectionManager::Update(bool visibleOnly) {
  if (context_ == nullptr) return;
  CEnvironmentContext* environment = context_->GetEnvironment();
  CRasterizerInterface* rasterizer = context_->GetActiveRasterizer();
  const bool sky = environment != nullptr && environment->HasSkyMesh();
  const TVector eye = context_->GetCamera().frame.position;
  bool changed = false;
  // The lights are gathered only when there is no sky mesh, because only then is the shared cube
  // painted from them.
  if (!sky && environment != nullptr && environment->lightManager != nullptr) {
    changed =
        environment->lightManager->UpdateLightingContext(*lighting_, &eye, SceneWorldTime(), kLightContextMask, 1);
  }
  // State 2, also used when there is no rasterizer, skips the shared cube, and state 1 forces a
  // redraw. With a sky mesh changed stays false, so only state 1 redraws it.
  const uint32_t state = rasterizer != nullptr ? rasterizer->GetCustomTextureState(envMapIndex_) : 2;
  if (state != 2 && (state == 1 || changed)) {
    if (sky) {
      OctreeNode* root = octree_ != nullptr ? octree_->GetRoot() : nullptr;
      // The sky cube is taken from the middle of the octree's root box, not from the eye, so
      // camera movement does not make it out of date. A box from (0,0,0) to (100,200,50) gives
      // (50,100,25).
      const TVector centre = root != nullptr ? (root->Box.min + root->Box.max) * 0.5f : TVector();
      RenderEnvironmentMap(envMapIndex_, centre, nullptr, kDrawSky);
    } else {
      RenderLightMap(envMapIndex_, eye, *lighting_, true);
    }
  }
  RenderRefraction();
  for (size_t i = 0; i < reflectors_.size(); ++i) UpdateReflector(i, visibleOnly);
}

void CReflectionManager::UpdateReflector(size_t index, bool visibleOnly) {
  Reflector& reflector = reflectors_[index];
  if (reflector.instance == nullptr) return;
  // Worked out anew on each call, as the instance may have moved. The position becomes the centre
  // of the cube map.
  NodeWorldBox(*reflector.instance, reflector.node, reflector.box, reflector.position);
  if (visibleOnly) {
    if (context_->currentCamera->frustum == nullptr) context_->currentCamera->BuildFrustum(false);
    // Leaving here comes before a slot is claimed, so an unseen reflector does not take one. A
    // slot it already holds stays with it.
    if (!InsideView(reflector.box)) return;
  }
  if (reflector.slot < 0) {
    // The first slot is never handed out.
    for (size_t s = 1; s < slots_.size() && reflector.slot < 0; ++s) {
      // The first free slot is taken and both links are set together. It is kept until
      // ForgetInstance or CreateMapTextures releases it.
      if (slots_[s].owner == -1) {
        slots_[s].owner = static_cast<int>(index);
        reflector.slot = static_cast<int>(s);
      }
    }
    // All slots are taken: the reflector has no map for now and tries again at the next update.
    if (reflector.slot < 0) return;
  }
  MapSlot& slot = slots_[static_cast<size_t>(reflector.slot)];
  CRasterizerInterface* rasterizer = context_->GetActiveRasterizer();
  const uint32_t state = rasterizer != nullptr ? rasterizer->GetCustomTextureState(slot.texture) : 2;
  if (state == 2) return;
  const bool forced = DebugKeysHeld({kKeyShift, kKeyControl, 'R'});
  // Rendering sets frames to a non-zero value and clears dirty, so afterwards only the keys, state
  // 1 or a new InvalidateMaps call cause another redraw.
  if (forced || state == 1 || slot.frames == 0 || reflector.dirty != 0) {
    // The reflector's own mesh is excluded, otherwise it would be drawn around the camera placed
    // at its node.
    RenderEnvironmentMap(slot.texture, reflector.position, reflector.instance, kDrawAround);
    slot.frames = kMapFrames;
    slot.weight = 1.0f;
    reflector.dirty = 0;
  }
}

void CReflectionManager::DrawAround(const BoundedObjectList& objects, CMeshInstance* excluded, uint32_t what) {
  CEnvironmentContext* environment = context_->GetEnvironment();
  // Each cube face comes through here, so section marks left by the previous face must not carry
  // over.
  if (environment != nullptr) environment->ClearInstanceSectionMarks();
  if ((what & kDrawObjects) != 0) {
    for (CBoundedObject* object : objects) {
      // The null test is needed because excluded may be null too: comparing alone would then drop
      // every object without a mesh.
      if (object->Mesh == nullptr || object->Mesh != excluded) object->RenderVisible(*context_);
    }
  }
  if ((what & kDrawLevelMeshes) != 0 && environment != nullptr) environment->DrawLevelMeshes(*context_);
  // Batched geometry has to reach the current target before the caller moves on to another face.
  context_->Flush();
}

void CReflectionManager::RenderEnvironmentMap(int cubeIndex, const TVector& position, CMeshInstance* excluded,
                                              uint32_t what) {
  CRasterizerInterface* rasterizer = context_ != nullptr ? context_->GetActiveRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  DebugPrintf("CReflectionManager: Rendering Environment into Map #%d for mesh %s\n", cubeIndex,
              excluded != nullptr ? excluded->GetName() : "No Mesh");
  CEnvironmentContext* environment = context_->GetEnvironment();
  const bool sky = environment != nullptr && environment->HasSkyMesh();
  {
    // The block's end restores the camera, after the render target has been set back.
    CSavedCamera saved(*context_);
    TCamera cube = MakeCubeCamera(position);
    for (int face = 0; face < 6; ++face) {
      // A refused target ends the loop, but the reset below it still runs.
      if (!rasterizer->SetRenderTarget(nullptr, cubeIndex, face, true)) break;
      cube.frame.matrix = CubeFaceOrientation(face).matrix;
      *context_->currentCamera = cube;
      // Rebuilt for each face, since the octree query below culls against this frustum.
      context_->currentCamera->BuildFrustum(false);
      BoundedObjectList found;
      if (octree_ != nullptr) {
        VisibilityCondition condition;
        condition.Set(kConditionNotOutside, nullptr, nullptr, context_->currentCamera->frustum, 7);
        octree_->QueryCondition(condition, &found, kAroundMask);
      }
      // Only this face is skipped; the remaining ones are still tried.
      if (!context_->BeginScene(nullptr, rasterizer)) continue;
      // The colour clear is left out when a sky mesh exists.
      context_->Clear(true, !sky, kOpaqueBlack);
      DrawAround(found, excluded, what);
      if ((what & kDrawSky) != 0 && environment != nullptr) {
        float skyRecord[8];
        std::copy(context_->viewportRect, context_->viewportRect + 6, skyRecord);
        skyRecord[6] = 0.95f;
        skyRecord[7] = 1.0f;
        environment->RenderSky(*context_, skyRecord);
      }
      context_->EndScene();
    }
    rasterizer->SetRenderTarget(nullptr, -1, -1, true);
  }
  if (DebugKeysHeld({kKeyControl, kKeyShift, 'O'})) {
    // Cube 3 is saved under the name envmap3.
    rasterizer->SaveCustomTexture(cubeIndex, ("envmap" + std::to_string(cubeIndex)).c_str());
  }
}

// Builds a square around point that faces centre, with its corners in order round the edge. Centre
// (0,0,0), point (10,0,0) and half size 2 give corners at x 10 with y and z at plus or minus 2.
void CReflectionManager::BlobCorners(const TVector& centre, const TVector& point, float halfSize, TVector out[4]) {
  const TVector d = FastNormalize(point - centre);
  // Straight up or down the horizontal cross is empty: any horizontal axis serves.
  TVector u = (d.x == 0.0f && d.y == 0.0f) ? TVector(0.0f, 1.0f, 0.0f) : FastNormalize(TVector(-d.y, d.x, 0.0f));
  TVector w;
  u.Cross(d, w);
  u = u * halfSize;
  w = w * halfSize;
  out[0] = point - u - w;
  out[1] = point - u + w;
  out[2] = point + u + w;
  out[3] = point + u - w;
}

// Paints each light as a glowing square into all six faces, without drawing the scene itself.
void CReflectionManager::RenderLightMap(int cubeIndex, const TVector& position, const LightingContext& lighting,
                                        bool clearColour) {
  CRasterizerInterface* rasterizer = context_ != nullptr ? context_->GetActiveRasterizer() : nullptr;
  if (rasterizer == nullptr) return;
  CSavedCamera saved(*context_);
  TCamera cube = MakeCubeCamera(position);
  for (int face = 0; face < 6; ++face) {
    if (!rasterizer->SetRenderTarget(nullptr, cubeIndex, face, true)) break;
    cube.frame.matrix = CubeFaceOrientation(face).matrix;
    *context_->currentCamera = cube;
    if (!context_->BeginScene(nullptr, rasterizer)) continue;
    context_->Clear(true, clearColour, kOpaqueBlack);
    for (const ContextLight& record : lighting.records) {
      CLight* light = record.light;
      // Ambient light has no direction, so there is no place to draw it.
      if (record.seen == 0 || record.weight == 0.0f || light == nullptr || light->kind == kLightAmbient) continue;
      // Axis 0 of a directional light is the way it shines, so its square lies on the opposite
      // side. Other lights keep only their bearing: one 300 units away along x is drawn 10 units
      // away along x.
      const TVector point = light->kind == kLightDirectional
                                ? position - light->GetWorld().GetAxis(0) * kBlobDistance
                                : position + FastNormalize(light->GetWorld().position - position) * kBlobDistance;
      // Brighter lights get larger squares: a colour of length 1 gives a half size of 5 at weight
      // 1 and 2.75 at weight 0.5.
      const float half = light->colour.FastLength() * record.weight * 4.5f + 0.5f;
      const TVector c = light->colour * record.weight;
      const uint32_t colour = 0xFF000000u | (static_cast<uint32_t>(ChannelByte(c.x)) << 16) |
                              (static_cast<uint32_t>(ChannelByte(c.y)) << 8) | ChannelByte(c.z);
      TVector corners[4];
      BlobCorners(position, point, half, corners);
      // The glow texture blends additively, so the second pass adds the same light again and makes
      // it brighter.
      for (int pass = 0; pass < 2; ++pass) {
        context_->DrawQuad(corners[0], corners[1], corners[2], corners[3], colour, false, glowTexture_, nullptr);
      }
    }
    context_->Flush();
    context_->EndScene();
  }
  rasterizer->SetRenderTarget(nullptr, -1, -1, true);
}

void CReflectionManager::RenderRefraction() {
  if (refractionTexture_ == nullptr || context_ == nullptr || context_->currentCamera->frustum == nullptr) return;
  CRasterizerInterface* rasterizer = context_->GetActiveRasterizer();
  if (rasterizer == nullptr) return;
  // A set, so an object near several refractors is drawn once.
  std::set<CBoundedObject*> around;
  for (Refractor& refractor : refractors_) {
    TVector position;
    if (refractor.instance == nullptr) continue;
    NodeWorldBox(*refractor.instance, refractor.node, refractor.box, position);
    if (!InsideView(refractor.box)) continue;
    // The objects found are kept in the refractor and reused by later calls; the octree is asked
    // again only while the list is empty.
    if (refractor.objects.empty() && octree_ != nullptr) {
      octree_->QueryRegion(refractor.box, &refractor.objects, kRefractionQueryMask, 0);
    }
    around.insert(refractor.objects.begin(), refractor.objects.end());
  }
  // With nothing to draw, the target is not touched and the texture keeps its last picture.
  if (around.empty()) return;
  if (!rasterizer->SetRenderTarget(refractionTexture_.get(), 0, -1, true)) return;
  if (context_->BeginScene(nullptr, rasterizer)) {
    context_->Clear(true, false, kOpaqueBlack);
    CEnvironmentContext* environment = context_->GetEnvironment();
    if (environment != nullptr) environment->ClearInstanceSectionMarks();
    for (CBoundedObject* object : around) {
      // Refractive meshes are left out of the picture made for refraction. Objects without a mesh
      // are drawn.
      if (object->Mesh == nullptr || !object->Mesh->IsRefractive()) object->RenderVisible(*context_);
    }
    if (environment != nullptr) environment->DrawLevelMeshes(*context_);
    context_->Flush();
    context_->EndScene();
  }
  if (DebugKeysHeld({'T'})) rasterizer->SaveTextureToTGA(refractionTexture_->GetBitmap(), "Refraction.tga");
  // Reached even when BeginScene fails, so the refraction texture does not remain the render
  // target.
  rasterizer->SetRenderTarget(nullptr, 0, -1, true);
}
