#pragma once
// What the spatial code needs of the mesh, scene and input code, which are
// built after it: mesh instances, the render context and the debug keys are
// reached through these interfaces, installed by their owners at start-up.
// With nothing installed, colliders have no mesh behaviour, drawing does
// nothing and no debug key is ever down.
#include <cstdint>
#include <vector>

#include "framework/Orientation.h"
#include "framework/Vector.h"

class CMeshInstance;
class MeshData;
class CRenderContext;
class RayInfo;

// A collision node of a mesh (node type 2): a sphere in the mesh's frame.
struct MeshCollisionSphere {
  TVector Centre;
  float Radius = 0.0f;
};

class CMeshInstanceServices {
 public:
  virtual ~CMeshInstanceServices() = default;
  // The instance's mesh name for diagnostics (never null).
  virtual const char* GetName(const CMeshInstance& instance) = 0;
  // The instance's deleting destructor.
  virtual void Destroy(CMeshInstance* instance) = 0;
  // A new instance of the mesh placed at the frame, or null.
  virtual CMeshInstance* Create(MeshData& mesh, const COrientation& placement) = 0;
  virtual void SetPlacement(CMeshInstance& instance, const COrientation& placement) = 0;
  // The mesh picking ray test; writes the query's hit record on a hit.
  virtual bool IntersectRay(CMeshInstance& instance, RayInfo& query) = 0;
  // Largest distance of a mesh position from its origin.
  virtual float GetMeshRadius(const CMeshInstance& instance) = 0;
  virtual float GetWorldScale(const CMeshInstance& instance) = 0;
  // Appends the mesh's nodes of type 2 in node order.
  virtual void GetCollisionSpheres(const CMeshInstance& instance, std::vector<MeshCollisionSphere>& out) = 0;
  virtual void SetRelightRange(CMeshInstance& instance, float low, float high, bool recursive) = 0;
  virtual void SetRelightInterval(CMeshInstance& instance, bool relight, float interval, float scale,
                                  bool recursive) = 0;
};

class CSpatialRenderServices {
 public:
  virtual ~CSpatialRenderServices() = default;
  // The key of the drawing pass in progress.
  virtual uint32_t CurrentPassKey(CRenderContext& context) = 0;
  virtual void DrawMesh(CRenderContext& context, CMeshInstance& instance) = 0;
  // The sphere as wire circles; the frame's position is the centre.
  virtual void DrawDebugSphere(CRenderContext& context, const COrientation& frame, float radius,
                               uint32_t colour) = 0;
};

// The services are not owned; pass null to uninstall.
void SetMeshInstanceServices(CMeshInstanceServices* services);
CMeshInstanceServices* GetMeshInstanceServices();
void SetSpatialRenderServices(CSpatialRenderServices* services);
CSpatialRenderServices* GetSpatialRenderServices();

// Answers whether a spatial debug key is held: the engine-debugging switch is
// on and the virtual key (Windows code) is down. Installed by the input code.
using SpatialDebugKeyHook = bool (*)(int virtualKey);
void SetSpatialDebugKeyHook(SpatialDebugKeyHook hook);
bool IsSpatialDebugKeyDown(int virtualKey);
