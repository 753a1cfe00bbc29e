#pragma once
// The level's pool of projected shadows. Every frame it picks the objects near
// the camera that look largest, gives each its strongest shadow-casting light
// and a caster, hands the larger textures to the more important casters and
// lets each caster update its texture and its projected layers. Casters are
// matched to their previous object and light so their textures need not be
// rendered again.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Vector.h"

class CBoundedObject;
class CLight;
class CMeshInstance;
class CRenderContext;
class CShadowCaster;
class CSpacialHeirarchy;

class CShadowManager {
 public:
  CShadowManager();
  ~CShadowManager();
  CShadowManager(const CShadowManager&) = delete;
  CShadowManager& operator=(const CShadowManager&) = delete;

  // counts[i] casters with textures of 2^i × 2^i, the largest class first.
  void CreateCasters(CRenderContext* context, CSpacialHeirarchy* spatial, const std::vector<uint32_t>& counts,
                     float shadowDistance);
  void DestroyCasters();
  void Render();
  void RenderShadowFor(CMeshInstance* mesh);
  void DrawDebug();
  static float ShadowStrength(CMeshInstance* mesh, CLight* light, float weight, CRenderContext* context);
  // The shadow colour before the fade-in: (light colour − 0.3 × ambient) ×
  // fog fade × weight × the mesh's alpha.
  static TVector ShadowColour(CMeshInstance* mesh, CLight* light, float weight, CRenderContext* context);
  // The objects of the pass in the order of importance: apparent size seen
  // from the point, largest first.
  static void SortCandidates(std::vector<CBoundedObject*>& objects, const TVector& from);

  CRenderContext* GetContext() const { return context_; }
  CSpacialHeirarchy* GetSpatial() const { return spatial_; }
  const std::vector<std::unique_ptr<CShadowCaster>>& GetCasters() const { return casters_; }
  float GetShadowDistance() const { return shadowDistance_; }

  float fadeRate = 1.0f;
  uint32_t maxLightsPerObject = 1;
  float minStrength = 0.2f;

 private:
  struct Assignment {
    size_t caster;
    CBoundedObject* object;
    CLight* light;
    float weight;
  };
  bool CanRender() const;
  std::vector<CBoundedObject*> GatherCandidates();
  // Assigns lights to casters from position 0 on; answers the positions used.
  size_t AssignCasters(const std::vector<CBoundedObject*>& candidates);
  void AssignLight(size_t position, CBoundedObject* object, CLight* light, float weight,
                   std::vector<Assignment>& records, std::vector<bool>& kept);
  void GiveLargestTexturesFirst();

  CRenderContext* context_ = nullptr;
  CSpacialHeirarchy* spatial_ = nullptr;
  std::vector<std::unique_ptr<CShadowCaster>> casters_;
  float shadowDistance_ = 0.0f;
};
