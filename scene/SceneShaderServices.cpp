/*
 * Gives the device's mesh shaders the lights, colours, fog and textures of the scene, and turns
 * scene lights into device records. Install registers this object with the shader manager and a
 * pass key callback with the rasterizer; Uninstall must run before this object or the context
 * goes, as both are held by pointer. Collecting lights reuses two member vectors, so one
 * collection's results end with the next. The other queries read the instance or the context at
 * the time of the call.
 */
#include "scene/SceneShaderServices.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "render/D3DRasterizer.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"
#include "scene/FogState.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/SceneMeshSource.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"

namespace {

CMeshInstance* AsMesh(CXFormNode* node) { return dynamic_cast<CMeshInstance*>(node); }

bool KindOf(uint32_t kind, RasterizerLightKind& out) {
  switch (kind) {
    case kLightAmbient: out = RasterizerLightKind::Ambient; return true;
    case kLightDirectional: out = RasterizerLightKind::Directional; return true;
    case kLightPoint: out = RasterizerLightKind::Point; return true;
    case kLightSpot: out = RasterizerLightKind::Spot; return true;
    // An unknown kind leaves out unchanged, and the false result makes the caller drop the light.
    default: return false;
  }
}
}  // namespace

bool ToRasterizerLight(CLight& light, RasterizerLight& out) {
  // Records are reused from one collection to the next, so the reset keeps radii or angles of an
  // earlier light from showing up in this one.
  out = RasterizerLight();
  if (!KindOf(light.kind, out.kind)) return false;
  for (int i = 0; i < 3; ++i) out.colour[i] = (&light.colour.x)[i];
  out.factor = light.factor;
  const COrientation& world = light.GetWorld();
  out.position = world.position;
  // The direction is the first three elements of the world matrix, which for an identity frame is
  // (1, 0, 0).
  out.direction = TVector(world.matrix.m[0], world.matrix.m[1], world.matrix.m[2]);
  // These casts go by class, not by kind, and do not exclude each other: a light that passes more
  // than one fills the fields of each. Fields that no cast reaches keep their defaults.
  if (const auto* directional = dynamic_cast<const CDirectionalLight*>(&light)) out.length = directional->length;
  if (const auto* point = dynamic_cast<const CPointLight*>(&light)) {
    out.outerRadius = point->outerRadius;
    out.falloffMode = point->falloffMode;
  }
  if (const auto* spot = dynamic_cast<const CSpotLight*>(&light)) {
    out.innerHalfAngle = spot->innerHalfAngle;
    out.outerHalfAngle = spot->outerHalfAngle;
  }
  return true;
}

void CSceneShaderServices::Install() {
  rasterizer_.GetShaderManager().SetFixedShaderServices(this);
  // The visibility pass stamps the sections it reaches with the pass key.
  CRenderContext* context = &context_;
  // The callback captures the context's address, not the key's value, so it reports the pass that
  // is current whenever it is called.
  rasterizer_.SetFrameStampSource([context] { return context->passKey; });
}

void CSceneShaderServices::Uninstall() {
  rasterizer_.GetShaderManager().SetFixedShaderServices(nullptr);
  rasterizer_.SetFrameStampSource(nullptr);
}

// A scene without a light manager draws its meshes unlit, as the software
// path does.
bool CSceneShaderServices::WantsLights(CXFormNode* instance) {
  const CEnvironmentContext* environment = context_.GetEnvironment();
  return AsMesh(instance) != nullptr && environment != nullptr && environment->lightManager != nullptr;
}

void CSceneShaderServices::CollectLights(CXFormNode* instance, std::vector<const RasterizerLight*>& out) {
  CMeshInstance* mesh = AsMesh(instance);
  if (mesh == nullptr) return;
  // The mesh adds its lights to this vector, so those of the previous instance must go first.
  sceneLights_.clear();
  mesh->CollectLights(sceneLights_);
  // The records must all exist before any is pointed at: the vector may move.
  lightRecords_.resize(sceneLights_.size());
  // Used counts converted lights only, and a light that fails leaves its slot to the next. With
  // three lights of which the second is null, records 0 and 1 hold the first and third, and used
  // ends at 2.
  size_t used = 0;
  for (CLight* light : sceneLights_) {
    if (light != nullptr && ToRasterizerLight(*light, lightRecords_[used])) ++used;
  }
  // Out is added to, not cleared. The pointers lead into lightRecords_ and go stale when the next
  // call resizes or rewrites it.
  for (size_t i = 0; i < used; ++i) out.push_back(&lightRecords_[i]);
}

platform::gfx::Matrix CSceneShaderServices::GetWorldMatrix(CXFormNode* instance) {
  platform::gfx::Matrix result;
  if (instance == nullptr) return result;
  const TMatrix4 world = instance->GetWorld().GetMatrix4();
  // Elements are copied in their stored order, without a transpose. A null instance gets a
  // default-constructed matrix instead.
  for (size_t i = 0; i < result.m.size(); ++i) result.m[i] = world.m[i];
  return result;
}

void CSceneShaderServices::GetColour(CXFormNode* instance, float rgb[3]) {
  CMeshInstance* mesh = AsMesh(instance);
  // A node that is no mesh instance is white, which leaves a colour multiplied by it unchanged.
  for (int i = 0; i < 3; ++i) rgb[i] = mesh != nullptr ? mesh->GetColor()[i] : 1.0f;
}

float CSceneShaderServices::GetAlpha(CXFormNode* instance) {
  CMeshInstance* mesh = AsMesh(instance);
  return mesh != nullptr ? mesh->GetAlpha() : 1.0f;
}

float CSceneShaderServices::GetWorldHeight(CXFormNode* instance) {
  return instance != nullptr ? instance->GetWorld().position.z : 0.0f;
}

// Instances carry no no-fog mark yet, so every root takes the scene's fog.
bool CSceneShaderServices::RootHasNoFog(CXFormNode* /*instance*/) { return false; }

const CEnvironmentContext* CSceneShaderServices::GetEnvironment() const { return context_.GetEnvironment(); }

bool CSceneShaderServices::GetFogState(ShaderFogState& out) {
  const FogState* fog = context_.GetFogState();
  // False means there is no fog state, and out is left untouched. True does not mean that fog is
  // on: the fields are filled even when it is off, so the caller must read out.enabled.
  if (fog == nullptr) return false;
  out.enabled = fog->fogEnabled != 0;
  out.constant = fog->fogSettings.constantFog;
  out.fogEndElevation = fog->fogSettings.fogEndElevation;
  out.fogStartElevation = fog->fogSettings.fogStartElevation;
  out.zeroVisibilityDistance = fog->fogSettings.zeroVisibilityDistance;
  out.invHeightBand = fog->invHeightBand;
  out.invZeroVisibility = fog->invZeroVisibility;
  out.fogFloor = fog->fogFloor;
  return true;
}

CTexture* CSceneShaderServices::GetGroupTexture(CXFormNode* instance, int32_t group) {
  return GroupTexture(AsMesh(instance), group);
}

CTexture* CSceneShaderServices::GetGroupLightmap(CXFormNode* instance, int32_t group) {
  CMeshInstance* mesh = AsMesh(instance);
  const int64_t face = GroupFirstFace(mesh, group);
  // The face test comes first because a valid face also proves that mesh is not null. The first
  // face's lightmap stands for the whole group.
  if (face < 0 || !mesh->HasFaceLightmaps()) return nullptr;
  return mesh->GetFaceLightmap(static_cast<uint32_t>(face));
}

platform::gfx::TextureHandle CSceneShaderServices::GetReflectionTexture(CXFormNode* instance, CTexture* texture) {
  return rasterizer_.GetReflectionTexture(texture, ReflectionMapOf(AsMesh(instance)));
}
