/*
 * Distributes a fixed pool of shadow casters over the objects that matter most in the current
 * view. Render gathers and sorts candidates, assigns their lights to casters, moves the larger
 * textures forward and then updates the casters in use. A caster's index in the pool is its
 * priority, so matching a caster to its former object and light means swapping it into the right
 * position. Textures are exchanged before the updates because an exchange forces a new render.
 * CreateCasters has to supply the context and spatial hierarchy first.
 */
#include "scene/shadows/ShadowManager.h"

#include <algorithm>
#include <utility>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "scene/DebugDraw.h"
#include "scene/FogState.h"
#include "scene/PassSupport.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "scene/shadows/ShadowCaster.h"
#include "spatial/Polyhedron.h"
#include "spatial/SpacialHeirarchy.h"
#include "spatial/VisibilityCondition.h"

namespace {
constexpr uint32_t kCandidateMask = 0xA00;
constexpr float kCandidateMargin = 8.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

TVector BoxCentre(const TBox& box) { return (box.min + box.max) * 0.5f; }

float FogFade(const FogState* fog, const TVector& position, const TVector& eye) {
  if (fog == nullptr || fog->fogEnabled == 0) return 1.0f;
  const float h = fog->fogSettings.constantFog
                      ? 1.0f
                      : Clamp01((fog->fogSettings.fogEndElevation - position.z) * fog->invHeightBand);
  const float x = (position - eye).FastLength() * fog->invZeroVisibility * h;
  return 1.0f - Clamp01(std::max(x, fog->fogFloor));
}

// Reads the mesh's lighting context as it stands, so that must be up to date. Without an ambient
// record the result is zero and nothing is subtracted from the light.
TVector AmbientOf(CMeshInstance& mesh) {
  for (const ContextLight& record : mesh.GetLightingContext().records) {
    if (record.light != nullptr && record.light->kind == kLightAmbient) return record.light->colour;
  }
  return TVector();
}
}  // namespace

CShadowManager::CShadowManager() = default;

CShadowManager::~CShadowManager() { DestroyCasters(); }

void CShadowManager::CreateCasters(CRenderContext* context, CSpacialHeirarchy* spatial,
                                   const std::vector<uint32_t>& counts, float shadowDistance) {
  // Runs before the assignments because it also clears context_ and spatial_.
  DestroyCasters();
  context_ = context;
  spatial_ = spatial;
  shadowDistance_ = shadowDistance;
  // These two settings are reset here, so a caller that wants other values must set them after
  // this call.
  maxLightsPerObject = 1;
  minStrength = 0.2f;
  // Walks down from the largest size: counts of {0, 0, 2, 1} create one 8×8 caster followed by two
  // 4×4 ones.
  for (size_t i = counts.size(); i-- > 0;) {
    for (uint32_t n = 0; n < counts[i]; ++n) {
      casters_.push_back(std::make_unique<CShadowCaster>(this, 1u << i, 1.0f));
    }
  }
}

void CShadowManager::DestroyCasters() {
  // The casters go first, since their destructors ask this manager for its context to find the
  // rasterizer.
  casters_.clear();
  context_ = nullptr;
  spatial_ = nullptr;
}

// Components turn negative where 0.3 of the ambient exceeds the light; the caster clamps them when
// converting to bytes. With light 1, ambient 0.5, fog fade 0.5 and full weight and alpha, a
// channel gives 0.425.
TVector CShadowManager::ShadowColour(CMeshInstance* mesh, CLight* light, float weight, CRenderContext* context) {
  const TVector position = mesh->GetWorld().position;
  const TVector eye = context->GetCamera().frame.position;
  const float fade = FogFade(context->GetFogState(), position, eye);
  return (light->colour - AmbientOf(*mesh) * 0.3f) * (fade * weight * mesh->GetAlpha());
}

// Uses the strongest channel, so a purely red light is not ranked down for lacking green and blue.
float CShadowManager::ShadowStrength(CMeshInstance* mesh, CLight* light, float weight, CRenderContext* context) {
  const TVector k = ShadowColour(mesh, light, weight, context);
  return std::max({k.x, k.y, k.z});
}

// Apparent size is half the box diagonal over distance: 3 at distance 20 gives 0.15 and precedes
// 10 at distance 100 with 0.1. At distance zero the half size itself is used, avoiding a division
// by zero. The stable sort keeps equal objects in their incoming order.
void CShadowManager::SortCandidates(std::vector<CBoundedObject*>& objects, const TVector& from) {
  auto apparentSize = [&from](const CBoundedObject* object) {
    const float half = (object->Bounds.GetSize() * 0.5f).FastLength();
    const float distance = (BoxCentre(object->Bounds) - from).FastLength();
    return distance != 0.0f ? half / distance : half;
  };
  std::vector<std::pair<float, CBoundedObject*>> keyed;
  keyed.reserve(objects.size());
  for (CBoundedObject* object : objects) keyed.emplace_back(apparentSize(object), object);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) objects[i] = keyed[i].second;
}

// AssignCasters and GatherCandidates dereference these pointers unchecked, so Render must pass
// this test first.
bool CShadowManager::CanRender() const {
  if (context_ == nullptr || spatial_ == nullptr || casters_.empty()) return false;
  const CEnvironmentContext* environment = context_->GetEnvironment();
  return environment != nullptr && environment->lightManager != nullptr;
}

std::vector<CBoundedObject*> CShadowManager::GatherCandidates() {
  TCamera& camera = *context_->currentCamera;
  BoundedObjectList found;
  float reach = 0.0f;
  if (camera.orthographic == 0) {
    // A narrower view reaches further: a shadow distance of 100 with a field of view of 0.5 gives
    // 200.
    reach = shadowDistance_ / camera.fieldOfView;
    TBox box;
    // Starting from the eye, the four far corners extend the box around the view pyramid.
    box.min = box.max = camera.frame.position;
    for (int corner = 0; corner < 4; ++corner) {
      box.AddPoint(camera.frame.TransformPoint(camera.GetCornerAtDistance(corner, reach)));
    }
    const TVector margin(kCandidateMargin, kCandidateMargin, kCandidateMargin);
    box.min = box.min - margin;
    box.max = box.max + margin;
    spatial_->QueryRegion(box, &found, kCandidateMask, 0);
  } else {
    if (camera.frustum == nullptr) camera.BuildFrustum(false);
    VisibilityCondition condition;
    condition.Set(kConditionNotOutside, nullptr, nullptr, camera.frustum, 7);
    spatial_->QueryCondition(condition, &found, kCandidateMask);
    reach = camera.farPlane;
  }
  const TVector from = camera.frame.position;
  std::vector<CBoundedObject*> candidates;
  for (CBoundedObject* object : found) {
    CMeshInstance* mesh = object->Mesh;
    if (mesh == nullptr || mesh->GetShadowState().excluded || mesh->GetAlpha() <= 0.0f) continue;
    // The query region extends beyond the reach in places, so distance is checked per object.
    if ((mesh->GetWorld().position - from).FastLength() > reach) continue;
    candidates.push_back(object);
  }
  SortCandidates(candidates, from);
  return candidates;
}

void CShadowManager::AssignLight(size_t position, CBoundedObject* object, CLight* light, float weight,
                                 std::vector<Assignment>& records, std::vector<bool>& kept) {
  // A caster still serving this object and light is moved here, even from a
  // position that only waits for a new target: the waiting record belongs to
  // the position, so whichever caster lands there takes it.
  size_t serving = casters_.size();
  for (size_t j = 0; j < casters_.size() && serving == casters_.size(); ++j) {
    if (!kept[j] && casters_[j]->GetTarget() == object && casters_[j]->GetLight() == light) serving = j;
  }
  if (serving != casters_.size()) {
    // The displaced caster takes the vacated position with its target intact, so a later object
    // can still claim it. If the caster is already in place, the swap changes nothing.
    std::swap(casters_[position], casters_[serving]);
    kept[position] = true;
    casters_[position]->intensity = weight;
  } else {
    records.push_back(Assignment{position, object, light, weight});
  }
}

size_t CShadowManager::AssignCasters(const std::vector<CBoundedObject*>& candidates) {
  CLightManager& lights = *context_->GetEnvironment()->lightManager;
  const float now = SceneWorldTime();
  std::vector<Assignment> records;
  std::vector<bool> kept(casters_.size(), false);
  size_t position = 0;
  for (CBoundedObject* object : candidates) {
    if (position >= casters_.size()) break;
    CMeshInstance* mesh = object->Mesh;
    const TVector centre = BoxCentre(object->Bounds);
    // The hierarchy is shared, so the mesh is ignored just for this lighting update and the
    // setting is cleared right after.
    spatial_->IgnoredMesh = mesh;
    // Has to precede ShadowStrength, which reads the ambient light from this context.
    lights.UpdateLightingContext(mesh->GetLightingContext(), &centre, now, LightingShadowMask(*mesh), 1);
    spatial_->IgnoredMesh = nullptr;
    // Points into the mesh's own records, so the entries are used before that context is updated
    // again.
    std::vector<std::pair<float, const ContextLight*>> strongest;
    for (const ContextLight& record : mesh->GetLightingContext().records) {
      CLight* light = record.light;
      if (light == nullptr || (light->flags & light_flags::kShadows) == 0 || record.weight == 0.0f) continue;
      const float strength = ShadowStrength(mesh, light, record.weight, context_);
      if (strength >= minStrength) strongest.emplace_back(strength, &record);
    }
    std::stable_sort(strongest.begin(), strongest.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    if (strongest.size() > maxLightsPerObject) strongest.resize(maxLightsPerObject);
    for (const auto& entry : strongest) {
      if (position >= casters_.size()) break;
      AssignLight(position++, object, entry.second->light, entry.second->weight, records, kept);
    }
  }
  // New targets wait until matching is over. Setting them earlier would overwrite an object and
  // light that a later candidate could still have matched.
  for (const Assignment& record : records) {
    casters_[record.caster]->SetTarget(record.object, record.light);
    casters_[record.caster]->intensity = record.weight;
  }
  return position;
}

// A selection sort that moves textures while the casters keep their positions: sizes 64, 256, 128
// become 256, 64, 128 and then 256, 128, 64. Equal sizes are not exchanged, which avoids needless
// renders. Among equally large textures the one furthest back is taken, disturbing the least
// important caster.
void CShadowManager::GiveLargestTexturesFirst() {
  for (size_t i = 0; i < casters_.size(); ++i) {
    size_t best = i;
    for (size_t j = casters_.size(); j-- > i + 1;) {
      if (casters_[j]->GetTextureSize() > casters_[best]->GetTextureSize()) best = j;
    }
    if (best != i) casters_[i]->ExchangeTexture(*casters_[best]);
  }
}

void CShadowManager::Render() {
  if (!CanRender()) return;
  const size_t assigned = AssignCasters(GatherCandidates());
  GiveLargestTexturesFirst();
  for (size_t i = 0; i < casters_.size(); ++i) {
    if (i < assigned) {
      casters_[i]->Update();
    } else if (casters_[i]->GetTarget() != nullptr || casters_[i]->GetLight() != nullptr) {
      // Dropping the target releases the old layers' geometry; the condition keeps idle casters
      // from being reset every frame.
      casters_[i]->SetTarget(nullptr, nullptr);
    }
  }
}

void CShadowManager::RenderShadowFor(CMeshInstance* mesh) {
  for (const auto& caster : casters_) {
    // Several casters can serve one mesh when more than one light per object is allowed. The
    // target test stops a null mesh from matching idle casters.
    if (caster->GetTarget() != nullptr && caster->GetMesh() == mesh) caster->RenderShadowTexture();
  }
  if (mesh != nullptr) mesh->GetShadowState().refresh = false;
}

void CShadowManager::DrawDebug() {
  if (context_ == nullptr) return;
  for (const auto& caster : casters_) {
    if (caster->GetTarget() != nullptr && caster->GetMesh() != nullptr) {
      // Shows the stored camera, which is the one last used for projection, not a freshly computed
      // one.
      DrawDebugFrustum(*context_, caster->GetCamera(), 0xFFFF0000u);
    }
  }
}
