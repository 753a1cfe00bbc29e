#pragma once
// The lights of one scene, in priority order, with the query list that the
// selections fill and the colour step reads. The manager never owns its
// lights, except the two default lights it makes itself. Moving objects keep a LightingContext whose weights fade toward the
// sampled factors, so lights and shadows blend in and out.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "mesh/MeshInstance.h"

class CLight;
class CRenderContext;
class CSpacialHeirarchy;

// Bounded-object flag of lights the manager owns, so that the level's octree
// sweep leaves them to it.
inline constexpr uint32_t kLightNotOwnedByIndex = 0x80000;

class CLightManager {
 public:
  explicit CLightManager(CSpacialHeirarchy* index);
  ~CLightManager();
  CLightManager(const CLightManager&) = delete;
  CLightManager& operator=(const CLightManager&) = delete;

  void Clear();
  void AddLight(CLight* light);
  void AddDefaultLights();
  void CollectAllLights();
  // requiredFlags 0 accepts every light.
  void CollectLightsAt(const TBox* box, uint32_t requiredFlags);
  void ComputeLightingAt(const TVector* point, bool extended, uint32_t mask);
  void AccumulateLightColour(TVector& out, const TVector* normal, const TVector* position);
  void AppendLightEntries(const std::vector<LightEntry>& list);
  void TransformLightsToLocal(const COrientation& objectFrame);
  void AccumulateLocalLightColour(TVector& out, const TVector* normal, const TVector* position);
  void DrawDebug(CRenderContext& context);

  bool UpdateLightingContext(LightingContext& ctx, const TVector* position, float time, uint32_t shadowMask,
                             uint32_t requiredFlags);
  void SelectContextLights(const LightingContext& ctx);

  size_t GetLightCount() const { return entries.size(); }

  std::vector<LightEntry> entries;
  CSpacialHeirarchy* index = nullptr;
  TVector lightScale{1.0f, 1.0f, 1.0f};
  std::vector<LightEntry*> query;

 private:
  // The lights AddDefaultLights made; replaced by its next call.
  std::vector<std::unique_ptr<CLight>> defaultLights_;
  void AddOwnedLight(std::unique_ptr<CLight> light);
  // Walks the entries, keeping the exclusive lights of the highest priority.
  template <typename Accept>
  void Collect(Accept accept);
  int FindEntry(const CLight* light, uint32_t from) const;
  bool ReindexRecord(ContextLight& record) const;
};

// The object mask of the shadow rays when the instance's lights are chosen:
// an instance with static lights is shadowed only by query class 0x400.
uint32_t LightingShadowMask(const CMeshInstance& instance);
// Sets each tracked light's factor to its faded weight and appends the light.
void CollectAttachedLights(const LightingContext& ctx, std::vector<CLight*>& out);
