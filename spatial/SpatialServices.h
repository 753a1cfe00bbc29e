#pragma once
// What the spatial code needs of the mesh, scene and input code, which are
// built after it: mesh instances, the render context and the debug keys are
// reached through these interfaces, installed by their owners at start-up.
// With nothing installed, colliders have no mesh behaviour, drawing does
// nothing and no debug key is ever down.
#include <cstddef>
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
  // The data blob of node nodeIndex of the instance's mesh; false when it has none.
  virtual bool GetNodeData(const CMeshInstance& /*instance*/, int /*nodeIndex*/, const uint8_t*& /*data*/,
                           size_t& /*size*/) {
    return false;
  }
  // Appends the indices of the mesh's nodes of the type, in node order.
  virtual void CollectNodesByType(const CMeshInstance& /*instance*/, uint32_t /*type*/, std::vector<int>& /*out*/) {}
  // The node's name text (never null).
  virtual const char* GetNodeText(const CMeshInstance& /*instance*/, int /*nodeIndex*/) { return ""; }
  // The node's world frame (CMeshInstance::GetNodeWorldMatrix from the identity).
  virtual COrientation GetNodeWorldFrame(CMeshInstance& /*instance*/, int /*nodeIndex*/) {
    COrientation frame;
    frame.SetIdentity();
    return frame;
  }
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
  // An arrow of the length from the point along the unit direction; colours
  // are 0xAARRGGBB. Renderers without debug lines draw nothing.
  virtual void DrawDebugArrow(CRenderContext&, const TVector& /*from*/, const TVector& /*direction*/,
                              float /*length*/, uint32_t /*colour*/) {}
  // A debug line in world coordinates; does nothing unless a renderer draws it.
  virtual void DrawDebugLine(CRenderContext& /*context*/, const TVector& /*from*/, const TVector& /*to*/,
                             uint32_t /*colour*/) {}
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
