#pragma once
// One object and one light turned into a shadow on the surfaces around the
// object. The caster places an orthographic camera between the light and the
// object, renders the object's silhouette into its own render-target texture
// only when the object's pose or animation as seen from that camera changed,
// projects the texture onto the receivers only when the camera moved, and
// otherwise only recolours its layers. The texture darkens what it covers
// (zero / inverse source colour), so black texels leave a receiver unchanged.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Camera.h"
#include "framework/Orientation.h"

struct AnimSequence;
class CBoundedObject;
class CLight;
class CMeshInstance;
class CMeshLayer;
class CShadowManager;
class CTexture;

class CShadowCaster {
 public:
  CShadowCaster(CShadowManager* manager, uint32_t size, float intensity);
  ~CShadowCaster();
  CShadowCaster(const CShadowCaster&) = delete;
  CShadowCaster& operator=(const CShadowCaster&) = delete;

  void SetTarget(CBoundedObject* object, CLight* light);
  // Exchanges the two casters' textures; both render again.
  void ExchangeTexture(CShadowCaster& other);
  void Update();
  // False (camera unchanged) for a light kind that casts no projected shadow.
  static bool SetupShadowCamera(TCamera& camera, CLight& light, const COrientation& target, float radius,
                                float depthFactor);
  // The texture, or null when the render target was refused.
  CTexture* RenderShadowTexture();
  void ProjectShadow();
  void ComputeShadowColour(uint8_t out[4]) const;
  void UpdateLayerColours(uint32_t colour);

  CTexture* GetTexture() const { return texture_.get(); }
  uint32_t GetTextureSize() const;
  CBoundedObject* GetTarget() const { return target_; }
  CMeshInstance* GetMesh() const { return mesh_; }
  CLight* GetLight() const { return light_; }
  const TCamera& GetCamera() const { return camera_; }
  uint32_t GetColour() const { return colour_; }
  const std::vector<std::unique_ptr<CMeshLayer>>& GetLayers() const { return layers_; }
  // How many times the silhouette was rendered (for the pass's statistics).
  uint32_t GetRenderCount() const { return renderCount_; }

  float intensity = 1.0f;

 private:
  void ApplyTexture(std::unique_ptr<CTexture> texture);
  bool AnimationAdvanced();

  CShadowManager* manager_ = nullptr;
  std::unique_ptr<CTexture> texture_;
  uint32_t colour_ = 0xFFFFFFFFu;
  std::vector<std::unique_ptr<CMeshLayer>> layers_;
  const AnimSequence* lastSequence_ = nullptr;
  float lastTime_ = 0.0f;
  COrientation lastPose_;
  CBoundedObject* target_ = nullptr;
  CMeshInstance* mesh_ = nullptr;
  TCamera camera_;
  COrientation relativePose_;
  CLight* light_ = nullptr;
  float assignTime_ = 0.0f;
  bool textureChanged_ = false;
  uint32_t renderCount_ = 0;
};
