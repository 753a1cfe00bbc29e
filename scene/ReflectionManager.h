#pragma once
// The textures that reflective and refractive materials sample: one cube map
// per reflector from a fixed pool, the shared environment map (the sky, or one
// glow blob per light around the camera) and the refraction texture into which
// the objects around refractive meshes are drawn each frame. Each level owns
// one; the custom textures themselves belong to the rasterizer's cache.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Camera.h"
#include "framework/Orientation.h"
#include "framework/Vector.h"
#include "spatial/BoundedObject.h"

class CMeshInstance;
class CRenderContext;
class CSpacialHeirarchy;
class CTexture;
struct LightingContext;

class CReflectionManager {
 public:
  static constexpr uint32_t kMapSize = 128;
  static constexpr uint32_t kRefractionSize = 512;
  // What RenderEnvironmentMap draws.
  static constexpr uint32_t kDrawLevelMeshes = 0x8;
  static constexpr uint32_t kDrawObjects = 0x18;
  static constexpr uint32_t kDrawSky = 0x40;
  static constexpr uint32_t kDrawAround = 0x1FF;

  struct Reflector {
    CMeshInstance* instance = nullptr;
    uint32_t node = 0;
    TVector position;
    TBox box;
    int slot = -1;
    uint8_t dirty = 1;
  };
  struct MapSlot {
    int owner = -1;
    int texture = -1;
    uint32_t frames = 0;
    float weight = 1.0f;
  };
  struct Refractor {
    CMeshInstance* instance = nullptr;
    uint32_t node = 0;
    TBox box;
    BoundedObjectList objects;
  };

  CReflectionManager();
  ~CReflectionManager();
  CReflectionManager(const CReflectionManager&) = delete;
  CReflectionManager& operator=(const CReflectionManager&) = delete;

  // Also makes this the current manager, the one new mesh instances register
  // their reflectors and refractors with, until it is destroyed.
  void Init(CRenderContext* context, CSpacialHeirarchy* octree, CTexture* glowTexture);
  static CReflectionManager* GetCurrent();
  void CreateMapTextures(uint32_t count);
  int AddReflectiveInstance(CMeshInstance* instance, uint32_t node);
  void AddRefractiveInstance(CMeshInstance* instance, uint32_t node);
  void InvalidateMaps();
  // A destroyed instance leaves its reflector and refractor entries empty;
  // a reflector's map slot goes back to the pool.
  void ForgetInstance(const CMeshInstance* instance);
  // The cube map a reflective material binds: the environment map for an
  // instance without a reflector of its own, -1 for a reflector without a map.
  int GetMapTextureIndex(int reflector) const;
  void Update(bool visibleOnly);

  void RenderEnvironmentMap(int cubeIndex, const TVector& position, CMeshInstance* excluded, uint32_t what);
  void RenderLightMap(int cubeIndex, const TVector& position, const LightingContext& lighting, bool clearColour);
  void RenderRefraction();
  // Forward and up of a cube-map face; a zero frame for any other index.
  static COrientation CubeFaceOrientation(int face);
  // The corners of a light blob around the point, facing the centre.
  static void BlobCorners(const TVector& centre, const TVector& point, float halfSize, TVector out[4]);

  int GetEnvironmentMapIndex() const { return envMapIndex_; }
  const std::vector<Reflector>& GetReflectors() const { return reflectors_; }
  const std::vector<MapSlot>& GetSlots() const { return slots_; }
  const std::vector<Refractor>& GetRefractors() const { return refractors_; }
  CTexture* GetRefractionTexture() const { return refractionTexture_.get(); }
  LightingContext* GetLightingContext() const { return lighting_.get(); }

 private:
  // The box of the node moved to the node's world position; false when the
  // node is no box volume.
  static bool NodeWorldBox(CMeshInstance& instance, uint32_t node, TBox& box, TVector& position);
  void UpdateReflector(size_t index, bool visibleOnly);
  bool InsideView(const TBox& box) const;
  // Sets up the cube camera at the position from the current camera.
  TCamera MakeCubeCamera(const TVector& position) const;
  void DrawAround(const BoundedObjectList& objects, CMeshInstance* excluded, uint32_t what);

  CRenderContext* context_ = nullptr;
  CSpacialHeirarchy* octree_ = nullptr;
  CTexture* glowTexture_ = nullptr;
  int envMapIndex_ = -1;
  std::vector<Reflector> reflectors_;
  std::vector<MapSlot> slots_;
  std::unique_ptr<LightingContext> lighting_;
  std::vector<Refractor> refractors_;
  std::unique_ptr<CTexture> refractionTexture_;
};

// The custom cube texture an instance's reflective materials mirror: its
// reflector's map, or the environment map for an instance without one; -1
// without an instance, a current manager or a map.
int ReflectionMapOf(const CMeshInstance* instance);
