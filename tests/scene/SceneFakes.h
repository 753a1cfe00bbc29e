/*
 * Draw calls are copied into public vectors and counters instead of reaching a device, so a test
 * can drive a render context and then read back what arrived. Ray queries use up one scripted
 * entry per hit and note the object mask they were given. Methods with nothing to record give a
 * fixed answer or do nothing, and tests derive from these classes to script more of them.
 */
#pragma once
// A rasterizer that records what the render context asks of it, and a
// spatial index whose ray queries answer from a list of scripted hits.
#include <cstdint>
#include <string>
#include <vector>

#include "render/RasterizerInterface.h"
#include "render/RasterizerVertex.h"
#include "spatial/GenericIntersection.h"
#include "spatial/SpacialHeirarchy.h"

class CRecordingRasterizer : public CRasterizerInterface {
 public:
  struct Triangles {
    std::vector<TLVertex> vertices;
    std::vector<uint16_t> indices;
    CTexture* texture = nullptr;
  };
  struct Line {
    TLVertex a, b;
  };

  CRecordingRasterizer(uint32_t width = 800, uint32_t height = 600) {
    surface.width = width;
    surface.height = height;
  }
  LockedSurfaceInfo* GetLockedSurfaceInfo() override { return &surface; }
  LockedSurfaceInfo* LockBackBuffer() override { return &surface; }
  void* Reserved7() override { return nullptr; }
  void SetEnvironment(CRasterizerEnvironment* environment) override {
    lastEnvironment = environment;
    ++environmentCalls;
  }
  bool BeginFrame() override {
    ++frames;
    return true;
  }
  void EndFrame() override { ++endFrames; }
  void SetCamera(TCamera*, const float*) override { ++cameraCalls; }
  void SetFogColour(uint32_t colour) override { fogColour = colour; }
  // Vertices and indices are copied, so the record stays valid whatever the caller does with its
  // buffers afterwards. There are three indices per triangle: two triangles copy six.
  void DrawTLTriangles(TLVertex* vertices, uint32_t vertexCount, const uint16_t* idx, uint32_t triangleCount,
                       CTexture* texture, CTexture*, float) override {
    Triangles t;
    t.vertices.assign(vertices, vertices + vertexCount);
    t.indices.assign(idx, idx + 3 * triangleCount);
    t.texture = texture;
    draws.push_back(t);
  }
  void DrawLines2D(TLVertex* vertices, uint32_t, const uint16_t* idx, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) lines.push_back(Line{vertices[idx[2 * i]], vertices[idx[2 * i + 1]]});
  }
  bool UploadTexture(CTexture*) override { return true; }

  LockedSurfaceInfo surface;
  CRasterizerEnvironment* lastEnvironment = nullptr;
  int environmentCalls = 0;
  int frames = 0;
  int endFrames = 0;
  int cameraCalls = 0;
  uint32_t fogColour = 0;
  std::vector<Triangles> draws;
  std::vector<Line> lines;
};

// Ray queries hit the scripted surface alphas in order, then nothing.
class CScriptedHierarchy : public CSpacialHeirarchy {
 public:
  OctreeNode* GetRoot() override { return nullptr; }
  void SetObjectEnabled(CBoundedObject*, bool) override {}
  void MoveObject(CBoundedObject*, const TBox&) override {}
  void Refine() override {}
  void RemoveObject(CBoundedObject*) override {}
  void CollectAll(BoundedObjectList*, uint32_t) override {}
  void QueryRegion(const TBox&, BoundedObjectList*, uint32_t, uint32_t) override {}
  void QueryCondition(VisibilityCondition&, BoundedObjectList*, uint32_t) override {}
  // The query must really be a RayInfo, because the cast is unchecked. Calls and masks are
  // recorded before the list is tested, so misses count too: with two alphas, three calls give
  // hit, hit, miss and three masks. The object pointer is left unwritten.
  bool QueryIntersection(GenericIntersection& query, CBoundedObject**, uint32_t mask, bool, uint32_t) override {
    ++queries;
    masks.push_back(mask);
    if (next >= alphas.size()) return false;
    query.Hit.HitPoint = static_cast<RayInfo&>(query).Start;
    query.Hit.SurfaceBytes[3] = alphas[next++];
    return true;
  }

  std::vector<uint8_t> alphas;
  size_t next = 0;
  int queries = 0;
  std::vector<uint32_t> masks;  // the object mask of each ray query
};
