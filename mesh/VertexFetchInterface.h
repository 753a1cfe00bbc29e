#pragma once
// How drawing, lighting and picking read an instance's positions and normals:
// straight from the mesh's current frame, or skinned through its bones.
#include <cstdint>

#include "framework/Vector.h"

class CMeshInstance;

class CVertexFetchInterface {
 public:
  explicit CVertexFetchInterface(CMeshInstance& instance) : instance_(instance) {}
  virtual ~CVertexFetchInterface() = default;
  CVertexFetchInterface(const CVertexFetchInterface&) = delete;
  CVertexFetchInterface& operator=(const CVertexFetchInterface&) = delete;

  // Indices beyond the mesh give the zero vector.
  virtual void GetPosition(uint32_t vertex, TVector& out) = 0;
  virtual void GetCornerNormal(uint32_t lightNormal, TVector& out) = 0;
  virtual void GetVertexNormal(uint32_t vertex, TVector& out) = 0;

 protected:
  CMeshInstance& instance_;
};

class CRigidVertexFetchInterface : public CVertexFetchInterface {
 public:
  using CVertexFetchInterface::CVertexFetchInterface;
  void GetPosition(uint32_t vertex, TVector& out) override;
  void GetCornerNormal(uint32_t lightNormal, TVector& out) override;
  void GetVertexNormal(uint32_t vertex, TVector& out) override;
};

class CBlendedVertexFetchInterface : public CVertexFetchInterface {
 public:
  using CVertexFetchInterface::CVertexFetchInterface;
  void GetPosition(uint32_t vertex, TVector& out) override;
  void GetCornerNormal(uint32_t lightNormal, TVector& out) override;
  void GetVertexNormal(uint32_t vertex, TVector& out) override;
};
